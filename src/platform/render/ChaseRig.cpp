#include "platform/render/ChaseRig.h"

namespace curb {

ChasePose ChaseTarget(const ChaseRig& rig, glm::vec3 carPosition, glm::vec3 carForward) {
  // Follow the heading on the ground only, so a car pitching over a ramp does not swing the view.
  glm::vec3 flat(carForward.x, 0.0f, carForward.z);
  flat = glm::length(flat) > 1e-4f ? glm::normalize(flat) : glm::vec3(0, 0, -1);
  ChasePose pose;
  pose.position = carPosition - flat * rig.distance + glm::vec3(0, rig.height, 0);
  glm::vec3 look = carPosition + flat * rig.lookAhead + glm::vec3(0, rig.lookHeight, 0);
  pose.rotation = glm::quatLookAt(glm::normalize(look - pose.position), glm::vec3(0, 1, 0));
  return pose;
}

}  // namespace curb
