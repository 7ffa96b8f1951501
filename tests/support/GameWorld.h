#pragma once
// The real game over the real assets, headless: every component type, Bullet physics, animation, the
// null renderer with its visibility notifications, a null audio device that records what plays, an
// in-memory preferences store, and the log captured.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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
  TempDir data;  ///< the player's data folder (the promotion cache writes there)
  Engine engine;
  std::unique_ptr<PhysicsSystem> physics;
  std::unique_ptr<AnimationSystem> animation;
  NullRenderer renderer;
  std::unique_ptr<RenderSystem> render;
  NullAudioDevice* audio = nullptr;
  std::vector<std::string> log;
  long frame = 0;

  GameWorld();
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
