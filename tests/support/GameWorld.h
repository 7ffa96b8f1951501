#pragma once
// The real game over the real assets, headless, as the program's headless runtime builds it: every
// component type, Bullet physics, animation, engine sound, the null renderer with its visibility
// notifications, a null audio device that records what plays, the ads SDK and its service over an
// ad server that fills nothing (as offline without an inventory; HouseAds gives the house ads, which
// hold the game while they show and close after their time, as in a headless run), analytics over
// the temporary data folder, an in-memory preferences store, and the log captured. The keyboard leaves the car alone:
// the tests set its inputs.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/Runtime.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/scene/Engine.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/RenderSystem.h"
#include "support/TestWorld.h"

namespace curb {
class GameManager;
class MyCarScript;
class VehicleController;
}  // namespace curb

namespace curb::test {

struct GameWorld {
  TempDir data;  ///< the player's data folder (the promotion cache and analytics write there)
  std::vector<std::string> log;  ///< from before the runtime starts
  std::unique_ptr<Runtime> runtime;
  Engine& engine;
  PhysicsSystem* physics;
  AnimationSystem* animation;
  NullRenderer& renderer;
  RenderSystem* render;
  NullAudioDevice* audio;
  long frame = 0;

  /// `adjust` may leave out what a case must not have before the runtime starts (the null renderer
  /// stays: `renderer` refers to it).
  explicit GameWorld(const std::function<void(RuntimeConfig&)>& adjust = {});
  /// An adjustment: the program's default ad server, the house ads, so ads fill and show.
  static void HouseAds(RuntimeConfig& config);
  ~GameWorld();

  /// Writes the saved values, then loads the scene at once.
  bool Load(const std::string& scene, const std::vector<std::pair<std::string, int>>& prefs = {});
  void Frames(int n);
  /// Runs frames until `done` holds or `limit` frames have passed; true if it held.
  template <class Fn>
  bool RunUntil(Fn done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Frames(1);
    }
    return done();
  }
  /// Plays a track file from assets/tracks/ until its last step has run; `afterFrame` sees every frame.
  void Drive(const std::string& trackName, const std::function<void()>& afterFrame = {});
  /// Plays the track until `done` holds after a frame (true) or its last step has run (false).
  bool DriveUntil(const std::string& trackName, const std::function<bool()>& done);
  bool Press(const std::string& operation);

  int Pref(const std::string& key) const;
  GameObject* Find(std::string_view path) const { return engine.Find(path); }
  bool Shown(std::string_view path) const;
  /// Whether the UI element at `path` is laid out (drawn) on a 1280×720 screen this frame.
  bool Drawn(std::string_view path) const;
  /// The text of the UiText at `path`.
  std::string Text(std::string_view path) const;
  /// The gameplay scene on parking level `level` (0-based, unlocked), two frames in; `prefs` are
  /// written too.
  bool LoadParkingLevel(int level = 0, std::vector<std::pair<std::string, int>> prefs = {});
  /// How many log lines are exactly `line`.
  int LogCount(std::string_view line) const;
  /// How many times a clip started playing.
  int Played(const std::string& clip) const;

  GameManager& gm() const;
  MyCarScript& car() const;
  VehicleController& vehicle() const;
};

}  // namespace curb::test
