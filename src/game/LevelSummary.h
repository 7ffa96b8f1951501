#pragma once
// One line of JSON describing the level being played, for scripts and tests: mode, level, score,
// hearts, time left, the panels shown and the time scale.

#include <string>

namespace curb {

class Engine;

std::string LevelSummary(Engine& engine);

/// One line of JSON for frame `frame` of a run: frame, time, car position, speed, heading, wheels on the
/// ground, hearts, score, fuel, rpm, gear, countdown and the panels shown. For level design and tests.
std::string TelemetryLine(Engine& engine, long frame);

}  // namespace curb
