/*
 * Reduces handbrake and brake pedal to one lamp brightness per update: a pulled handbrake gives
 * full glow whatever the pedal says, otherwise the pedal input decides.
 */
#include "platform/vehicle/BrakeLights.h"

#include <algorithm>

#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/vehicle/VehicleController.h"

namespace curb {

void BrakeLights::OnUpdate() {
  auto* car = gameObject().GetComponent<VehicleController>();
  auto* body = gameObject().GetComponent<MeshRenderer>();
  if (!car || !body) return;
  body->brakeGlow = car->handbrake ? 1.0f : std::clamp(car->brakeInput, 0.0f, 1.0f);
}

}  // namespace curb
