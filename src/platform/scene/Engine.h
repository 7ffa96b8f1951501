#pragma once
// The engine the game runs on: the objects of the current scene and of the kept set, the frame loop,
// time, sequences and the services (preferences, audio, input, random, systems such as physics and
// rendering).
//
// One frame, in this order (RunFrame):
//   1. input
//   2. start pass: OnStart of components created since the last pass
//   3. fixed steps while scaled time allows (none at time scale 0 or while the game is held, GameHold.h):
//      OnFixedStep of components, then each
//      system's physics step (Bullet, trigger and contact notifications), then deferred destruction
//   4. start pass again, then OnUpdate of components
//   5. work handed over by other threads (download results, SDK events), then the time pass: due
//      sequences (scaled, real, next-frame, signals), then due delayed invocations
//   6. systems' animation pass (poses and inverse kinematics), then their late frame (visibility
//      notifications, rendering)
//   7. end-of-frame sequences
//   8. deferred destruction, then a requested scene load takes effect
//   9. preference writes still pending (a locked or failing store) are tried again
// Destruction requested at any point takes effect at the end of the current step, never inside a
// dispatch.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/MainThreadQueue.h"
#include "platform/core/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/RenderSettings.h"
#include "platform/time/Scheduler.h"
#include "platform/time/Time.h"

namespace curb {

class Input;
class HeldInput;
class PrefsStore;
class AudioDevice;
class Browser;
class JavaBridge;
class ComponentRegistry;
class SceneLoadOp;
struct StagedScene;
namespace net {
class Downloader;
}

/// A part of the engine with its own step (physics, rendering). Systems are not owned by the engine.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void PhysicsStep(float /*dt*/) {}
  /// After the frame's updates and sequences, before any system's LateFrame: figures take their pose.
  virtual void AnimationPass() {}
  virtual void LateFrame() {}
  /// The current scene is about to be unloaded.
  virtual void BeforeSceneUnload() {}
  /// Its objects are gone; the next scene's objects come next.
  virtual void AfterSceneUnload() {}
};

struct EngineConfig {
  std::filesystem::path assetsDir;  ///< holds scenes/ and prefabs/
  std::filesystem::path dataDir;    ///< the player's data folder
  uint64_t seed = 5489u;
  bool headless = true;
  /// Background loads wait for their file parse instead of polling it, so a headless run takes the
  /// same number of frames on any machine (recorded tracks depend on it).
  bool repeatableLoads = true;
  /// Named text settings from the command line or the environment ("store-url", ...); the code that
  /// reads a setting owns its default.
  std::map<std::string, std::string, std::less<>> settings;
};

/// The window and picture the player chose; the window applies a change before the next frame, the
/// renderer reads the render scale every frame. Headless runs keep them as data.
struct DisplaySettings {
  bool fullscreen = false;             ///< desktop-sized borderless window
  glm::ivec2 windowSize{1280, 720};    ///< window units, when not fullscreen
  bool vsync = true;                   ///< wait for the display (timed runs never wait)
  float renderScale = 1.0f;            ///< 3D pass resolution on top of the quality level's, 0.5..1
  float textScale = 1.0f;              ///< UI text size, 1..1.5
  bool highContrast = false;           ///< opaque dark panels and outlined text
  bool reducedMotion = false;          ///< no full-screen flashes or blinking
  float steerSensitivity = 1.0f;       ///< keyboard and stick steering, 0.5..1.5 (capped at full lock)
};

class Engine {
 public:
  explicit Engine(EngineConfig config);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  const EngineConfig& config() const { return config_; }
  /// A setting of EngineConfig::settings, or `fallback` when it was not given.
  std::string Setting(std::string_view name, std::string_view fallback) const;

  // Services. The engine owns the ones handed to it.
  void SetPrefs(std::unique_ptr<PrefsStore> prefs);
  PrefsStore& prefs() const { return *prefs_; }
  void SetAudio(std::unique_ptr<AudioDevice> audio);
  AudioDevice& audio() const { return *audio_; }
  void SetInput(std::unique_ptr<Input> input);
  /// The game's input: while the game is held (held()), one that reads nothing.
  Input& input() const;
  /// The device's input whatever holds the game (the window and tests feed it).
  Input& deviceInput() const { return *input_; }
  Random& random() { return random_; }
  /// The system browser; a recording one until the app hands over the desktop's.
  void SetBrowser(std::unique_ptr<Browser> browser);
  Browser& browser() const { return *browser_; }
  /// The Android bridge; on the desktop a stand-in answering from the data folder.
  void SetJavaBridge(std::unique_ptr<JavaBridge> bridge);
  JavaBridge& javaBridge() const { return *javaBridge_; }
  void AddSystem(EngineSystem* system);
  void RemoveSystem(EngineSystem* system);
  template <class T>
  T* FindSystem() const {
    for (EngineSystem* s : systems_)
      if (auto* t = dynamic_cast<T*>(s)) return t;
    return nullptr;
  }
  /// Every system that is also a T (an interface a layer above implements), in the order added.
  template <class T>
  std::vector<T*> FindSystems() const {
    std::vector<T*> found;
    for (EngineSystem* s : systems_)
      if (auto* t = dynamic_cast<T*>(s)) found.push_back(t);
    return found;
  }
  Scheduler& scheduler() { return scheduler_; }
  /// Work from other threads, run on the main thread at the start of each frame's time pass.
  MainThreadQueue& mainThread() { return mainThread_; }
  /// Downloads (http, https, file:///); made on first use, repeatable when the loads are.
  net::Downloader& downloads();

  /// Whether a GameHold system holds the game now (a full-screen ad or its loading panel covers play).
  /// The frame loop samples it once at the start of each frame.
  bool held() const;

  // Time.
  const Time& time() const { return time_; }
  float timeScale() const { return time_.timeScale; }
  void SetTimeScale(float scale) { time_.timeScale = scale < 0 ? 0 : scale; }

  /// Runs one frame that took `realSeconds` of real time (headless runs pass a fixed 1/60).
  void RunFrame(double realSeconds);

  // Objects.
  /// Creates an empty object at the root of the current scene (platform and tests; game code does not).
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  /// Destroys the object and its children at the end of the current step.
  void Destroy(GameObject* object);
  /// Root objects of the current scene, then of the kept set.
  std::vector<GameObject*> roots() const;
  /// Object by path "/Root/Child", searching the current scene, then the kept set.
  GameObject* Find(std::string_view path) const;
  /// Every live object of a tag, in hierarchy order.
  std::vector<GameObject*> FindWithTag(std::string_view tag) const;
  /// Calls fn on every live component (hierarchy order); fn may not create or destroy objects.
  void ForEachComponent(const std::function<void(Component&)>& fn) const;

  // Scenes.
  const std::string& sceneName() const { return sceneName_; }
  /// Loads at once (used at start-up). False, with one log line, when the file cannot be used; the
  /// running scene then stays.
  bool LoadSceneNow(const std::string& name);
  /// Loads after the current frame; the caller's code goes on.
  void LoadScene(const std::string& name);
  /// Loads in the background and replaces the current scene as soon as it is built.
  std::shared_ptr<SceneLoadOp> LoadSceneInBackground(const std::string& name);
  std::filesystem::path ScenePath(const std::string& name) const;

  /// The current scene's sky and fog (reset at each scene load).
  RenderSettings& renderSettings() { return renderSettings_; }

  // App.
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  /// Screen sleep: -1 never sleeps, -2 system setting (the values the game uses).
  void SetSleepTimeout(int value) { sleepTimeout_ = value; }
  int sleepTimeout() const { return sleepTimeout_; }
  void SetAppFocus(bool focused);
  /// Graphics quality level 0 (fastest) to 5 (finest), applied at once, expensive changes included;
  /// the renderer reads it every frame. Values outside 0..5 are clamped.
  void SetQualityLevel(int level);
  int qualityLevel() const { return qualityLevel_; }
  DisplaySettings& display() { return display_; }
  const DisplaySettings& display() const { return display_; }

  // Called by GameObject.
  void OnShownChanged(const std::vector<GameObject*>& changed, bool nowShown);
  void OnComponentAdded(GameObject& object, Component& component);
  void OnKept(GameObject* root);
  bool IsLive(const GameObject* object) const;

 private:
  void CreateComponents(GameObject& object);
  void RunStartPass();
  void RunFixedSteps();
  float ScaleThisFrame() const { return frameHeld_ ? 0.0f : time_.timeScale; }
  void FlushDestroyed();
  void DestroyNow(GameObject* object);
  void Commit(StagedScene staged);
  void UnloadCurrentScene();
  void ApplyPendingLoad();
  void StepBackgroundLoad();
  void CompactLists();

  EngineConfig config_;
  std::unique_ptr<PrefsStore> prefs_;
  std::unique_ptr<AudioDevice> audio_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<HeldInput> heldInput_;
  bool frameHeld_ = false;  // held() as sampled at the start of this frame
  std::unique_ptr<Browser> browser_;
  std::unique_ptr<JavaBridge> javaBridge_;
  Random random_;
  Time time_;
  double fixedAccumulator_ = 0;
  Scheduler scheduler_;
  MainThreadQueue mainThread_;
  std::unique_ptr<net::Downloader> downloads_;  // after the queue: destroyed first
  std::vector<EngineSystem*> systems_;

  std::vector<std::unique_ptr<GameObject>> objects_;  // every live object
  std::vector<GameObject*> sceneRoots_;
  std::vector<GameObject*> keptRoots_;
  std::vector<Component*> startQueue_;
  std::vector<Component*> updateList_;
  std::vector<Component*> fixedList_;
  bool listsDirty_ = false;
  std::vector<GameObject*> destroyQueue_;

  std::string sceneName_;
  std::string pendingLoad_;
  std::shared_ptr<SceneLoadOp> backgroundLoad_;
  std::vector<std::shared_ptr<SceneLoadOp>> supersededLoads_;  // replaced loads whose parse still runs
  RenderSettings renderSettings_;
  bool quitRequested_ = false;
  int sleepTimeout_ = -2;
  int qualityLevel_ = 3;
  DisplaySettings display_;
};

}  // namespace curb
