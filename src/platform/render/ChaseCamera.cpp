/*
 * Each update picks the car, works out a goal pose from its position and heading, then jumps there
 * or eases part of the way. Without a car the camera stays where it is.
 */
#include "platform/render/ChaseCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/vehicle/VehicleController.h"

namespace curb {

ChasePose ChaseTarget(const ChaseRig& rig, glm::vec3 carPosition, glm::vec3 carForward) {
  // Follow the heading on the ground only, so a car pitching over a ramp does not swing the view.
  glm::vec3 flat(carForward.x, 0.0f, carForward.z);
  // A car pointing straight up or down has no ground heading, and normalizing a zero vector would
  // give NaN, so −Z stands in.
  flat = glm::length(flat) > 1e-4f ? glm::normalize(flat) : glm::vec3(0, 0, -1);
  ChasePose pose;
  pose.position = carPosition - flat * rig.distance + glm::vec3(0, rig.height, 0);
  glm::vec3 look = carPosition + flat * rig.lookAhead + glm::vec3(0, rig.lookHeight, 0);
  pose.rotation = glm::quatLookAt(glm::normalize(look - pose.position), glm::vec3(0, 1, 0));
  return pose;
}

GameObject* ChasedCar() {
  for (VehicleController* v : {VehicleController::activePlayer, VehicleController::current}) {
    if (v && v->gameObject().shown() && !v->gameObject().destroyRequested()) return &v->gameObject();
  }
  return nullptr;
}

void ChaseCamera::OnUpdate() {
  GameObject* car = ChasedCar();
  if (!car) return;
  ChasePose goal = ChaseTarget(rig(), car->position(), car->forward());
  GameObject& self = gameObject();
  const float dt = engine().time().unscaledDeltaTime;
  // The first update with a car jumps whatever the distance, so the view does not glide in from
  // the object's starting place.
  if (!placed_ || glm::distance(self.position(), goal.position) > snapDistance) {
    self.SetPosition(goal.position);
    self.SetRotation(goal.rotation);
    placed_ = true;
    return;
  }
  // Frame-rate independent easing: the same share of the gap closes per second at any frame rate.
  const float t = 1.0f - std::exp(-sharpness * dt);
  self.SetPosition(glm::mix(self.position(), goal.position, t));
  // Rotation closes faster than position: with sharpness 5 and dt 0.1 s, t is about 0.39 and the
  // turn 0.59. Above t = 2/3 the cap keeps slerp from overshooting.
  self.SetRotation(glm::slerp(self.rotation(), goal.rotation, std::min(1.0f, t * 1.5f)));
}

void ChaseCamera::Register(ComponentRegistry& registry) {
  registry.Register<ChaseCamera>("ChaseCamera")
      .Field("distance", &ChaseCamera::distance)
      .Field("height", &ChaseCamera::height)
      .Field("lookHeight", &ChaseCamera::lookHeight)
      .Field("lookAhead", &ChaseCamera::lookAhead)
      .Field("sharpness", &ChaseCamera::sharpness)
      .Field("snapDistance", &ChaseCamera::snapDistance);
}

}  // namespace curb
