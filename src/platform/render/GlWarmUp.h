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

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Quality.h"

namespace curb {

/// One pass of the renderer as its first draws meet it.
/// The lit pass is split by what an item samples (the white texel or a texture), as the driver
/// compiles each apart.
enum class WarmPass { Shadow, Lit, LitTextured, SeeThrough, SeeThroughTextured, Sky, Copy, Smoothing, Ui };

struct WarmUpPlan {
  /// The passes each worker draws, one list a worker; empty: no warm-up.
  std::vector<std::vector<WarmPass>> workers;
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

/// Which passes to warm, split over workers by their measured cost, for a first frame drawn at `q`
/// on a machine with `processors`. Only a software rasteriser compiles at the first draw at this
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

  /// Waits for the workers and frees their contexts (main thread, before the first draw); true
  /// when every worker drew all its passes.
  bool Finish();

 private:
  struct Worker;
  GlWarmUp() = default;
  std::vector<std::unique_ptr<Worker>> workers_;
  std::chrono::steady_clock::time_point started_;
  bool finished_ = false;
  bool allDrawn_ = false;
};

}  // namespace curb
