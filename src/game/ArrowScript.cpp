#include "game/ArrowScript.h"

#include <glm/glm.hpp>

#include "platform/scene/Engine.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/vehicle/VehicleController.h"

namespace curb {

ArrowScript* ArrowScript::instance = nullptr;

ArrowScript::~ArrowScript() {
  if (instance == this) instance = nullptr;
}

void ArrowScript::OnCreate() { instance = this; }

void ArrowScript::SetGoals(std::vector<GameObject*> newGoals) {
  goals = std::move(newGoals);
  next_ = 0;
}

void ArrowScript::PickGoal() {
  const VehicleController* car = VehicleController::current;
  while (next_ < goals.size()) {
    GameObject* g = goals[next_];
    if (g && engine().IsLive(g)) {
      const bool last = next_ + 1 == goals.size();
      // The last goal stays the target once reached: the player still has to stop in it.
      if (last || !car || glm::distance(car->gameObject().position(), g->position()) > reachRadius) break;
    }
    ++next_;
  }
  targetPosition = next_ < goals.size() ? goals[next_] : nullptr;
}

void ArrowScript::OnUpdate() {
  if (!goals.empty()) PickGoal();
  if (rideWithCar) {
    if (const VehicleController* car = VehicleController::current) {
      const GameObject& body = car->gameObject();
      glm::vec3 ahead = body.forward();
      ahead.y = 0;
      if (glm::length(ahead) > 1e-3f) ahead = glm::normalize(ahead);
      gameObject().SetPosition(body.position() + glm::vec3(0, rideHeight, 0) + ahead * rideAhead);
    }
  }
  // A goal can be destroyed in play (the parking place is, once the car rests in it): the reference
  // then reads as none.
  if (targetPosition && !engine().IsLive(targetPosition)) targetPosition = nullptr;
  if (!targetPosition) return;
  glm::vec3 to = targetPosition->position();
  // Riding above the car the arrow stays level, so it reads as a compass and never points into the road.
  if (rideWithCar) to.y = gameObject().position().y;
  if (glm::distance(to, gameObject().position()) > 1e-3f) gameObject().LookAt(to, {0, 1, 0});
}

void ArrowScript::Register(ComponentRegistry& registry) {
  registry.Register<ArrowScript>("ArrowScript")
      .Field("targetPosition", &ArrowScript::targetPosition)
      .Field("goals", &ArrowScript::goals)
      .Field("reachRadius", &ArrowScript::reachRadius)
      .Field("rideWithCar", &ArrowScript::rideWithCar)
      .Field("rideHeight", &ArrowScript::rideHeight)
      .Field("rideAhead", &ArrowScript::rideAhead);
}

}  // namespace curb
