#include "game/ParkingSensor.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsSystem.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/vehicle/DrivingInput.h"
#include "platform/vehicle/VehicleController.h"
#include "state/AudioManager.h"

namespace curb {

namespace {
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr const char* kBeep = "ParkBeepSound";
}  // namespace

float ParkingSensor::BeepInterval(float metres) const {
  if (!(metres < range)) return 0.0f;
  const float t = std::clamp((metres - closest) / std::max(range - closest, 1e-3f), 0.0f, 1.0f);
  return fastestBeep + (slowestBeep - fastestBeep) * t;
}

float ParkingSensor::NearestObstacle(const VehicleController& car) const {
  PhysicsSystem* sys = PhysicsSystem::Of(engine());
  if (!sys) return kInfinity;
  const physics::PhysicsWorld& world = sys->world();
  const GameObject& body = car.gameObject();
  const glm::vec3 half = car.chassisHalfExtents;
  float nearest = kInfinity;
  // Three rays across each bumper at two heights: the lower one finds a low wall, the upper a car's
  // side. Each starts a hair outside the chassis, so the car never finds itself.
  for (float end : {-1.0f, 1.0f}) {  // -1 the front (the car faces -z), +1 the rear
    for (float across : {-0.8f, 0.0f, 0.8f}) {
      for (float up : {-0.6f, 0.3f}) {
        const glm::vec3 from = body.position() + body.rotation() * glm::vec3(across * half.x, up * half.y,
                                                                                end * (half.z + 0.02f));
        const glm::vec3 to = from + body.rotation() * glm::vec3(0, 0, end * range);
        const auto hit = world.Raycast(from, to);
        // The ground, or a ramp under the bumper, is not in the way.
        if (!hit || hit->normal.y > 0.7f) continue;
        nearest = std::min(nearest, hit->fraction * range);
      }
    }
  }
  return nearest;
}

void ParkingSensor::OnUpdate() {
  VehicleController* car = VehicleController::activePlayer ? VehicleController::activePlayer
                                                           : VehicleController::current;
  const float dt = engine().time().deltaTime;  // scaled: a paused game does not beep on
  const bool listening = car && car->gameObject().shown() && dt > 0 && DrivingInput::Drives(engine()) &&
                         std::abs(car->speedKmh()) <= maxKmh;
  nearest_ = listening ? NearestObstacle(*car) : kInfinity;
  const float interval = BeepInterval(nearest_);
  if (interval <= 0) {
    sinceBeep_ = kInfinity;  // the first beep comes as soon as something is in range
    return;
  }
  sinceBeep_ += dt;
  if (sinceBeep_ < interval) return;
  sinceBeep_ = 0;
  if (AudioManager::HeardLevel(kBeep) >= quietestLevel) AudioManager::PlaySound(kBeep);
}

void ParkingSensor::Register(ComponentRegistry& registry) {
  registry.Register<ParkingSensor>("ParkingSensor")
      .Field("range", &ParkingSensor::range)
      .Field("closest", &ParkingSensor::closest)
      .Field("slowestBeep", &ParkingSensor::slowestBeep)
      .Field("fastestBeep", &ParkingSensor::fastestBeep)
      .Field("maxKmh", &ParkingSensor::maxKmh)
      .Field("quietestLevel", &ParkingSensor::quietestLevel);
}

}  // namespace curb
