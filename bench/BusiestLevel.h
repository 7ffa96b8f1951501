#pragma once
// Which parking level or stunt course a level benchmark plays: the busiest, by the number of bodies
// in the physics world once the level has started (its props, walls, ramps and cones, the car and
// the city around it), worked out once per run; ties go to the lower level.

#include <memory>
#include <string>

#include "BenchRuntime.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"

#include <btBulletDynamicsCommon.h>

namespace curb::bench {

struct LevelPick {
  int level = 0;
  int bodies = 0;
};

/// The pref that picks the level of `mode` (0 parking, 1 stunt).
inline const char* LevelPref(int mode) { return mode == 0 ? "ParkingLevel" : "StuntLevels"; }

inline LevelPick BusiestLevel(int mode) {
  static LevelPick picks[2] = {{-1, 0}, {-1, 0}};
  LevelPick& pick = picks[mode == 0 ? 0 : 1];
  if (pick.level >= 0) return pick;
  Log::SetStderr(false);
  pick.level = 0;
  for (int level = 0; level < 20; ++level) {
    RuntimeConfig c = BenchRuntime({.physics = true});
    c.prefs = {{"ModeSelection", mode}, {LevelPref(mode), level}, {"parkingmode", mode == 0 ? 1 : 0}};
    auto runtime = Runtime::Create(c);
    if (!runtime->engine().LoadSceneNow("FreeWorldScene")) break;
    runtime->engine().RunFrame(1.0 / 60.0);
    const int bodies = runtime->physics()->world().BulletWorld().getNumCollisionObjects();
    if (bodies > pick.bodies) pick = {level, bodies};
  }
  return pick;
}

}  // namespace curb::bench
