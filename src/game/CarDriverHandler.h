#pragma once
// The driver figure in a car. Its hands rig and the car's steering wheel turn with the player's
// steering (beyond ±0.2 of input, up to a limit) and ease back to rest when the input is released;
// in the figure's inverse-kinematics pass its hands and feet are pinned to points on the wheel and
// the pedals while IkActive is on.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/anim/Animator.h"
#include "platform/scene/Component.h"
#include "platform/scene/FieldCodec.h"

namespace curb {

class ComponentRegistry;
class VehicleController;

/// The four limb targets; each optional, its world position and rotation are the goal of that limb.
struct IKPointsClass {
  GameObject* RightHand = nullptr;
  GameObject* LeftHand = nullptr;
  GameObject* RightFoot = nullptr;
  GameObject* LeftFoot = nullptr;
  static void Describe(RecordFields<IKPointsClass>& f) {
    f.Field("RightHand", &IKPointsClass::RightHand)
        .Field("LeftHand", &IKPointsClass::LeftHand)
        .Field("RightFoot", &IKPointsClass::RightFoot)
        .Field("LeftFoot", &IKPointsClass::LeftFoot);
  }
};

class CarDriverHandler : public Component, public AnimatorIkListener {
 public:
  /// Input within this of the centre counts as released.
  static constexpr float kDeadZone = 0.2f;

  float Sensitivity = 5.0f;        ///< steering gain: at most Sensitivity × 2 degrees per frame
  float HandleTurnLimit = 0.2f;    ///< how far the hands turn, on the z of their local rotation quaternion
  IKPointsClass IKPoints;          ///< scene
  bool IkActive = false;           ///< limb pinning on or off
  GameObject* hands = nullptr;          ///< the hands rig that turns with the wheel
  GameObject* SteeringWheel = nullptr;  ///< optional

  void OnCreate() override;
  /// The steering step.
  void OnUpdate() override;
  /// The limb step.
  void OnAnimatorIK(int layer) override;
  /// Puts the hands rig back at its rest rotation.
  void FncResetHandsRot();

  float rotateAmount() const { return rotateAmount_; }
  const glm::quat& startHandsRot() const { return startHandsRot_; }

  static void Register(ComponentRegistry& registry);

 private:
  void Pin(IkGoal goal, GameObject* target);

  Animator* animator_ = nullptr;
  glm::quat startHandsRot_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::quat startWheelRot_{1.0f, 0.0f, 0.0f, 0.0f};
  float rotateAmount_ = 0.0f;
  VehicleController* carController_ = nullptr;
};

}  // namespace curb
