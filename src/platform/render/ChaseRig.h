#pragma once
// Where a chase camera stands for a car: behind and above it, looking a little ahead. The vehicle
// layer's ChaseCamera eases after this pose; the render system's fallback view (a scene without a
// camera) takes it as it is.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace curb {

struct ChasePose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct ChaseRig {
  float distance = 7.0f;    ///< metres behind the car
  float height = 2.8f;      ///< metres above the car's origin
  float lookHeight = 1.0f;  ///< the point looked at, metres above the car
  float lookAhead = 3.0f;   ///< metres in front of the car
};

/// Where a chase camera wants to be for a car at `carPosition` heading `carForward` (any length).
ChasePose ChaseTarget(const ChaseRig& rig, glm::vec3 carPosition, glm::vec3 carForward);

}  // namespace curb
