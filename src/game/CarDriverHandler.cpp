#include "game/CarDriverHandler.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Engine.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/vehicle/VehicleController.h"

namespace curb {
namespace {

// Normalised linear blend along the shorter way round.
glm::quat Nlerp(glm::quat from, glm::quat to, float t) {
  if (glm::dot(from, to) < 0.0f) to = -to;
  return glm::normalize(from * (1.0f - t) + to * t);
}

}  // namespace

void CarDriverHandler::OnCreate() {
  animator_ = gameObject().GetComponent<Animator>();
  if (hands) startHandsRot_ = hands->transform().localRotation;
  if (SteeringWheel) startWheelRot_ = SteeringWheel->transform().localRotation;
  // The car is the nearest object above the figure with a vehicle controller; the cars sit under a
  // grouping object, so the hierarchy's root is not the car.
  carController_ = gameObject().GetComponentInParent<VehicleController>();
}

void CarDriverHandler::OnUpdate() {
  if (!carController_ || !hands) return;
  const float s = carController_->steerInput;
  const float dt = engine().time().deltaTime;
  if (s > kDeadZone || s < -kDeadZone) {
    const float amount = glm::mix(0.0f, s * Sensitivity * -2.0f, std::clamp(dt * 10.0f, 0.0f, 1.0f));
    const float offset = std::abs(hands->transform().localRotation.z - startHandsRot_.z);
    // At the limit the hands hold their turn while the input is held; steering the other way (a key
    // swap skips the released band) still brings them back.
    const bool inside = offset < HandleTurnLimit;
    const glm::quat turned =
        glm::normalize(hands->transform().localRotation * glm::angleAxis(glm::radians(amount), glm::vec3(0, 0, 1)));
    if (inside || std::abs(turned.z - startHandsRot_.z) < offset) {
      rotateAmount_ = amount;
      hands->transform().localRotation = turned;
      if (SteeringWheel) SteeringWheel->RotateLocal({0, 0, 1}, rotateAmount_);
    }
    return;
  }
  const float t = std::clamp(dt * 5.0f, 0.0f, 1.0f);
  hands->transform().localRotation = Nlerp(hands->transform().localRotation, startHandsRot_, t);
  // The wheel returns to its own rest: the hands' rest is another object's rotation.
  if (SteeringWheel)
    SteeringWheel->transform().localRotation = Nlerp(SteeringWheel->transform().localRotation, startWheelRot_, t);
}

void CarDriverHandler::OnAnimatorIK(int) {
  if (!animator_ || !animator_->enabled()) return;
  static constexpr IkGoal kOrder[] = {IkGoal::RightHand, IkGoal::LeftHand, IkGoal::RightFoot, IkGoal::LeftFoot};
  const float weight = IkActive ? 1.0f : 0.0f;
  for (IkGoal goal : kOrder) {
    animator_->SetIKPositionWeight(goal, weight);
    animator_->SetIKRotationWeight(goal, weight);
  }
  if (!IkActive) return;
  Pin(IkGoal::RightHand, IKPoints.RightHand);
  Pin(IkGoal::LeftHand, IKPoints.LeftHand);
  Pin(IkGoal::RightFoot, IKPoints.RightFoot);
  Pin(IkGoal::LeftFoot, IKPoints.LeftFoot);
}

void CarDriverHandler::Pin(IkGoal goal, GameObject* target) {
  if (!target) return;
  animator_->SetIKPosition(goal, target->position());
  animator_->SetIKRotation(goal, target->rotation());
}

void CarDriverHandler::FncResetHandsRot() {
  // The rest rotation was taken in the rig's parent's frame, so it goes back there.
  if (hands) hands->transform().localRotation = startHandsRot_;
}

void CarDriverHandler::Register(ComponentRegistry& registry) {
  registry.Register<CarDriverHandler>("CarDriverHandler")
      .Field("Sensitivity", &CarDriverHandler::Sensitivity)
      .Field("HandleTurnLimit", &CarDriverHandler::HandleTurnLimit)
      .Field("IKPoints", &CarDriverHandler::IKPoints)
      .Field("IkActive", &CarDriverHandler::IkActive)
      .Field("hands", &CarDriverHandler::hands)
      .Field("SteeringWheel", &CarDriverHandler::SteeringWheel)
      .Op("FncResetHandsRot", &CarDriverHandler::FncResetHandsRot);
}

}  // namespace curb
