#pragma once
// Game time as the engine samples it once per frame; every reader in a frame sees the same values.

#include <cstdint>

namespace curb {

struct Time {
  static constexpr float kFixedStep = 1.0f / 60.0f;  ///< physics step length, seconds

  float timeScale = 1.0f;          ///< 0 pauses physics, scaled waits and the countdown
  float deltaTime = 0.0f;          ///< scaled seconds of this frame (the step length inside a physics step)
  float unscaledDeltaTime = 0.0f;  ///< real seconds of this frame
  /// Scaled seconds of this frame as if nothing held the game (Engine::held): 0 only when paused. The
  /// panel of the ad that holds the game animates on it.
  float unheldDeltaTime = 0.0f;
  double time = 0.0;               ///< scaled seconds since start-up
  double realtimeSinceStartup = 0.0;
  uint64_t frameCount = 0;
  bool inFixedStep = false;
};

}  // namespace curb
