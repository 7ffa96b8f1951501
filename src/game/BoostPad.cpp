/*
 * Pushes a car forward at the moment it enters the pad's trigger. The entry handler measures how
 * fast the car already moves along the pad, asks SpeedAfter for the new speed, and adds just the
 * difference to the body's velocity.
 */
#include "game/BoostPad.h"

#include <algorithm>

#include <glm/glm.hpp>

#include "state/AudioManager.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/vehicle/VehicleController.h"

namespace curb {

float BoostPad::SpeedAfter(float alongKmh) const {
  if (alongKmh >= maxSpeedKmh) return alongKmh;
  // With the defaults, 110 km/h becomes 130 rather than 140, and a car backing over at -20 leaves
  // at 10.
  return std::min(alongKmh + std::max(0.0f, speedGainKmh), maxSpeedKmh);
}

void BoostPad::OnTriggerBegin(GameObject& other) {
  auto* car = other.GetComponent<VehicleController>();
  RigidBody* body = car ? car->body() : nullptr;
  if (!body) return;
  // Along the pad on the ground plane: a pad on a slope still pushes the car up it, not into it.
  glm::vec3 ahead = gameObject().forward();
  ahead.y = 0.0f;
  if (glm::length(ahead) < 1e-4f) return;
  ahead = glm::normalize(ahead);
  const glm::vec3 v = body->velocity();
  const float along = glm::dot(v, ahead) * 3.6f;
  const float after = SpeedAfter(along);
  if (after <= along) return;
  // Sideways and vertical speed stay as they were; a gain of 30 km/h adds about 8.3 m/s.
  body->SetVelocity(v + ahead * ((after - along) / 3.6f));
  AudioManager::PlaySound("BoostSound");
}

void BoostPad::Register(ComponentRegistry& registry) {
  registry.Register<BoostPad>("BoostPad")
      .Field("speedGainKmh", &BoostPad::speedGainKmh)
      .Field("maxSpeedKmh", &BoostPad::maxSpeedKmh);
}

}  // namespace curb
