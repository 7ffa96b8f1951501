#pragma once
// Warms the GL renderer's passes before the first frame. A software GL (llvmpipe) turns each pass's
// shaders into machine code only at their first draw, for the exact states of that draw, and keeps
// that code in its shader cache on disk; on a machine that never ran the game this made the first
// menu frame three times slower than a later start. While the main thread loads the menu, worker
// threads with GL contexts of their own draw one tiny triangle of each pass with the same programs,
// target formats, textures and blend and depth states, so the main context finds the code in the
// driver's cache instead of compiling the passes one after the other. The workers draw only into
// their own small targets and hidden windows: the frames the game shows are the same with or
// without them. When the second contexts cannot be made, the start goes on as before (one log line).

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Quality.h"

namespace curb {

/// One pass of the renderer as its first draws meet it. Untextured items sample a white texture
/// sampled as the scene's textures are, so the lit pass compiles once for both; the UI compiles
/// apart for its text (the font atlas) and for pictures.
enum class WarmPass { Shadow, Lit, SeeThrough, Sky, Copy, Smoothing, UiText, UiPicture };

struct WarmUpPlan {
  /// The first frame's passes in groups, costliest first: a worker draws a group's passes one after
  /// the other (those of one program share its compiled parts). Empty: no warm-up.
  std::vector<std::vector<WarmPass>> groups;
  /// Workers, each taking the next group left until none is, so no processor idles while a group
  /// waits.
  size_t workers = 0;
  /// Passes the first frame does not draw but a frame soon after may (the menu's pictures): taken
  /// after the groups, and the first frame does not wait for them.
  std::vector<WarmPass> later;
  /// Why there is none (empty when there is).
  std::string whyNone;
};

/// What the environment says: the driver's shader cache turned off (MESA_SHADER_CACHE_DISABLE) or
/// the warm-up turned off (CURB_GL_WARMUP=0); and whether the data folder holds programs kept by an
/// earlier start, which drew its first frame on this machine and so left the driver's cache warm.
struct WarmUpEnvironment {
  bool driverCacheOff = false;
  bool turnedOff = false;
  bool keptPrograms = false;
  static WarmUpEnvironment FromProcess();
};

/// The processors this process may run on (its affinity: a container or `taskset` may give it
/// fewer than the machine has).
int ProcessorsToRunOn();

/// Which passes to warm, split over workers by their measured cost, for a first frame drawn at `q`
/// with `processors` to run on. Only a software rasteriser compiles at the first draw at this
/// cost, and only a driver cache lets another context's work reach the main one.
WarmUpPlan PlanWarmUp(const QualitySettings& q, bool softwareRasteriser, const WarmUpEnvironment& env, int processors);

class GlWarmUp {
 public:
  /// Call on the main thread once the game's window is open (its GL attributes set); the workers
  /// make their contexts on their own threads. Null, with the reason logged once, when the plan is
  /// empty or no hidden window can be made; a worker whose context cannot be made is logged by
  /// Finish.
  static std::unique_ptr<GlWarmUp> Start(const QualitySettings& q, const WarmUpPlan& plan);
  ~GlWarmUp();
  GlWarmUp(const GlWarmUp&) = delete;
  GlWarmUp& operator=(const GlWarmUp&) = delete;

  /// Waits until the workers drew the first frame's passes (main thread, before the first draw);
  /// true when every worker drew all of them.
  bool Finish();
  /// The workers are done with the later passes too (or never started them): the contexts can go.
  bool done() const;

 private:
  struct Worker;
  GlWarmUp() = default;
  /// Joins the workers and frees their contexts and windows (main thread).
  void Release();
  std::vector<std::unique_ptr<Worker>> workers_;
  std::chrono::steady_clock::time_point started_;
  bool finished_ = false;
  bool allDrawn_ = false;
  // The groups (the first frame's, then the later passes) and how far the workers are.
  std::vector<std::vector<WarmPass>> groups_;
  size_t firstGroups_ = 0;
  std::atomic<size_t> nextGroup_{0};
  std::mutex mutex_;
  std::condition_variable progress_;
  size_t firstDrawn_ = 0;    // first-frame groups drawn
  size_t liveWorkers_ = 0;   // workers with a context that may still take a group
  bool missed_ = false;      // a first-frame pass did not draw
};

}  // namespace curb
