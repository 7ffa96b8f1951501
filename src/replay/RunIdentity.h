#pragma once
// Which level and car the gameplay scene is playing, as a ghost names them.

#include <optional>
#include <string>

#include "replay/CarFiles.h"

namespace curb {

class Engine;

struct RunIdentity {
  std::string level;  ///< GhostLevelName of the saved mode and level
  CarLook car;        ///< the car the player drives
};

/// The parking or stunt level being played and the player's car; nothing in free drive, outside the
/// gameplay scene or when the car's file cannot be read.
std::optional<RunIdentity> CurrentRun(Engine& engine);

}  // namespace curb
