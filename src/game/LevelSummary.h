#pragma once
// One line of JSON describing the level being played, for scripts and tests: mode, level, score,
// hearts, time left, the panels shown and the time scale.

#include <string>

namespace curb {

class Engine;

std::string LevelSummary(Engine& engine);

}  // namespace curb
