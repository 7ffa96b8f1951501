/*
 * Runs a small state machine off the trigger callbacks. While the player's car stands inside, a
 * clock counts up, and once it passes the wait, fuel goes straight into that car's tank. Driving
 * on or leaving clears the clock, so the wait starts over.
 */
#include "game/FuelPump.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/vehicle/VehicleController.h"
#include "state/AudioManager.h"

namespace curb {

bool FuelPump::Inside(const GameObject& car) const {
  const GameObject& self = gameObject();
  // Turning the offset into the pump's own axes lets a rotated forecourt be tested as a plain box.
  // A scale of 6 along x accepts local x from -3 to 3; height is ignored.
  const glm::vec3 local = glm::inverse(self.rotation()) * (car.position() - self.position());
  const glm::vec3 half = self.WorldScale() * 0.5f;
  return std::abs(local.x) <= half.x && std::abs(local.z) <= half.z;
}

void FuelPump::OnTriggerContinue(GameObject& other) {
  VehicleController* car = other.GetComponent<VehicleController>();
  if (!car || car != VehicleController::activePlayer) return;
  if (std::abs(car->speedKmh()) > stoppedKmh || !Inside(other)) {
    stood_ = 0;
    filling_ = false;
    return;
  }
  stood_ += Time::kFixedStep;
  // Floored at 0, so a tank above its capacity is not drained.
  const float room = std::max(car->tankCapacity - car->fuelLevel, 0.0f);
  if (stood_ < waitSeconds || room <= 0) {
    filling_ = false;
    return;
  }
  // Tested before the flag is set, so the sound plays once per fill and not on each step.
  if (!filling_) AudioManager::PlaySound("FuelPumpSound");
  filling_ = true;
  car->fuelLevel += std::min(room, fillPerSecond * static_cast<float>(Time::kFixedStep));
  if (car->fuelLevel >= car->tankCapacity) filling_ = false;
}

void FuelPump::OnTriggerEnd(GameObject& other) {
  if (other.GetComponent<VehicleController>() != VehicleController::activePlayer) return;
  stood_ = 0;
  filling_ = false;
}

void FuelPump::Register(ComponentRegistry& registry) {
  registry.Register<FuelPump>("FuelPump")
      .Field("stoppedKmh", &FuelPump::stoppedKmh)
      .Field("waitSeconds", &FuelPump::waitSeconds)
      .Field("fillPerSecond", &FuelPump::fillPerSecond);
}

}  // namespace curb
