#pragma once
// The replay viewer's three views of the car: the chase view behind it, an orbit the player turns
// and zooms around it, and a fixed trackside post that only turns to follow it.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/render/ChaseRig.h"

namespace curb {

class ReplayCameras {
 public:
  enum Mode { kChase, kOrbit, kTrackside, kModes };

  /// Puts the trackside post beside the run: right of `middle` (a pose half-way through it),
  /// looking across at the car.
  void Place(glm::vec3 middle, glm::quat middleRotation);
  void NextMode() { mode_ = static_cast<Mode>((mode_ + 1) % kModes); }
  Mode mode() const { return mode_; }
  static const char* Name(Mode mode);

  /// Turns the orbit: `yaw` and `pitch` in radians, `zoom` in metres (positive: nearer).
  void Orbit(float yaw, float pitch, float zoom);

  /// Where the camera stands this frame for a car at `car` facing `carRotation`; the chase view
  /// eases after its target over `realSeconds` (a jump to it when `cut`).
  ChasePose View(glm::vec3 car, glm::quat carRotation, double realSeconds, bool cut);

 private:
  Mode mode_ = kChase;
  ChaseRig rig_;
  ChasePose chase_;
  float yaw_ = 0.6f, pitch_ = 0.35f, distance_ = 9.0f;
  glm::vec3 post_{0.0f, 5.0f, 10.0f};
};

}  // namespace curb
