#pragma once
// The game put together in one place: the program, every test fixture, benchmark and tool start the
// game through a Runtime, so they all run the game a player starts, leaving out only what a case
// must not have (RuntimeConfig's switches).
//
// Assembly, in this order (tear-down is the reverse):
//   0. a fresh temporary data folder when the config names none (removed with the runtime)
//   1. component registration: every type the scene files may name
//   2. the engine, and the run's facts that live in globals: the control scheme and the keyboard
//      driving switch (both reset, so a runtime never inherits them from the one before)
//   3. preferences: a store on disk opens on a worker while step 4 runs; or one in memory
//   4. rendering: the window (SDL, the GL renderer, its render system, the UI and the window's
//      input), or headless the null renderer, which works out visibility as the window would, under
//      its render system. Rendering is the first system, so its late frame draws the frame the
//      updates left before sound and the SDKs do their late-frame work
//   5. the browser: the desktop's (xdg-open) or a recording one
//   6. the store handed to the engine, then the audio device: the sound card, or the null device
//   7. physics (Bullet), animation (poses and inverse kinematics), engine sound
//   8. the ads SDK over the settings' ad server (default the house ads) or a given one, then the
//      analytics SDK over the data folder (sends only when a collector is set)
//   9. promotion: the feed is the "promo-feed" setting, read by the scene's IAS_Manager; the
//      Android bridge stand-in comes with the engine and takes its display density from the window
//  10. the config's saved values written, then the player's saved settings applied (sound, display,
//      key bindings, quality, control scheme), as every launch does before its first frame

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/Engine.h"
#include "platform/render/NullRenderer.h"

namespace curb {

class AnimationSystem;
class EngineSound;
class ImpactFeedback;
class GameWindow;
class NullAudioDevice;
class PhysicsSystem;
class RenderSystem;
namespace ads {
class AdSource;
class AdsSdk;
}  // namespace ads
namespace analytics {
class AnalyticsSdk;
struct AnalyticsOptions;
}  // namespace analytics

struct RuntimeConfig {
  enum class Store { Memory, Disk };

  std::filesystem::path assetsDir;  ///< scenes/, prefabs/, models/, ads/, ...
  /// The player's data folder (store on disk, analytics, promo cache); empty: a fresh temporary
  /// folder of this runtime's own, removed with it (tools and benchmarks).
  std::filesystem::path dataDir;
  bool window = false;              ///< the SDL window with the GL renderer; false: headless
  Store store = Store::Memory;      ///< Disk: prefs.sqlite3 in the data folder
  /// Named text settings ("store-url", "ad-server", "promo-feed", ...); the reader owns the default.
  std::map<std::string, std::string, std::less<>> settings;
  uint64_t seed = 5489u;            ///< the engine's random generator
  bool repeatableLoads = true;      ///< loads take the same frames on every machine (recorded drives)
  bool timedRun = false;            ///< window: never wait for the display (a frame count is given)
  bool keepFrames = false;          ///< window: keep each frame so SaveScreenshot can write it
  std::optional<int> quality;       ///< graphics quality 0..5 for this run, over the saved choice
  std::optional<int> controls;      ///< on-screen controls 0..2 for this run, over the saved choice
  /// Saved values written before the player's settings are applied (the command line's --pref).
  std::vector<std::pair<std::string, int>> prefs;
  bool keyboardDrives = true;       ///< false: the keyboard leaves the car alone (the case sets its inputs)

  // What a case may leave out. All on is the game a player starts.
  bool physics = true;
  bool animation = true;
  bool engineSound = true;         ///< and the knock of a hit (ImpactFeedback)
  bool render = true;               ///< headless: the null renderer and its render system (a window always renders)
  NullRendererOptions nullRenderer; ///< the pretend window of a headless run
  bool ads = true;
  bool analytics = true;
  bool soundCard = false;           ///< OpenAL (the null device, with a log line, when none opens); else the null device
  bool desktopBrowser = false;      ///< pages open through xdg-open; else a recording browser keeps them
  bool autoCloseAds = true;         ///< full-screen ads close after their time (headless, timed or scripted runs)
  /// Another ad server than the settings' (tests: a scripted one); null: the settings' or the house ads.
  std::function<std::unique_ptr<ads::AdSource>(Engine&)> adServer;
  /// Changes to the analytics options made from the settings (tests: small batches, short retries).
  std::function<void(analytics::AnalyticsOptions&)> tuneAnalytics;
};

class Runtime {
 public:
  static constexpr double kFixedStep = 1.0 / 60.0;  ///< the frame of headless and timed runs, seconds

  /// Assembles the game. Null, with one line saying why in `whyNot`, only when the window cannot
  /// open (no display, no OpenGL 3.3) or no temporary data folder can be made.
  static std::unique_ptr<Runtime> Create(RuntimeConfig config, std::string* whyNot = nullptr);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  const RuntimeConfig& config() const { return config_; }
  Engine& engine() const { return *engine_; }
  /// The systems; null when the config left one out.
  PhysicsSystem* physics() const { return physics_.get(); }
  AnimationSystem* animation() const { return animation_.get(); }
  EngineSound* engineSound() const { return engineSound_.get(); }
  ImpactFeedback* impactFeedback() const { return impactFeedback_.get(); }
  /// The window's render system or the headless one.
  RenderSystem* render() const;
  /// The headless renderer (null with a window or without rendering).
  NullRenderer* nullRenderer() const { return nullRenderer_.get(); }
  GameWindow* window() const { return window_.get(); }
  ads::AdsSdk* ads() const { return ads_.get(); }
  analytics::AnalyticsSdk* analytics() const { return analytics_.get(); }
  /// The engine's audio when it is the null device (which records what plays); null on a sound card.
  NullAudioDevice* nullAudio() const;

  /// One frame of `dt` real seconds: the window's events (when there is one), then the engine's.
  void RunFrame(double dt = kFixedStep);
  /// `n` frames of the fixed step.
  void Frames(int n);

 private:
  explicit Runtime(RuntimeConfig config);
  bool Assemble(std::string* whyNot);

  // Declared in assembly order, so they go in the reverse.
  RuntimeConfig config_;
  std::filesystem::path ownData_;  // the temporary data folder made for an empty dataDir
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<NullRenderer> nullRenderer_;
  std::unique_ptr<RenderSystem> headlessRender_;
  std::unique_ptr<GameWindow> window_;
  std::unique_ptr<PhysicsSystem> physics_;
  std::unique_ptr<AnimationSystem> animation_;
  std::unique_ptr<EngineSound> engineSound_;
  std::unique_ptr<ImpactFeedback> impactFeedback_;
  std::unique_ptr<ads::AdsSdk> ads_;
  std::unique_ptr<analytics::AnalyticsSdk> analytics_;
};

}  // namespace curb
