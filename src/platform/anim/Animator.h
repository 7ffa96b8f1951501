#pragma once
// The animation component of a jointed figure made of scene objects. Its animation is the pose the
// figure has in the scene (a seated driver, say), taken at creation and restored at every animation
// pass; then listeners on the same object get the inverse-kinematics pass, where they set goals that
// pull a hand or a foot to a point, and each weighted goal is solved on its limb by two-bone IK.
// Goals keep their values between frames until set again.

#include <array>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/FieldCodec.h"

namespace curb {

/// The four limb goals.
enum class IkGoal : int { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };
inline constexpr int kIkGoalCount = 4;

/// A component on the animator's object that takes part in its inverse-kinematics pass.
class AnimatorIkListener {
 public:
  virtual ~AnimatorIkListener() = default;
  /// Called once per animation pass for each layer whose IK pass is on (the figure has layer 0 only).
  virtual void OnAnimatorIK(int layer) = 0;
};

/// Three joints of a limb: the upper bone's object sits at the root joint (shoulder, hip), the lower
/// bone's at the middle joint (elbow, knee), the end's at the wrist or ankle. Lower is a child of upper
/// and end a child of lower.
struct Limb {
  GameObject* upper = nullptr;
  GameObject* lower = nullptr;
  GameObject* end = nullptr;
  static void Describe(RecordFields<Limb>& f) {
    f.Field("upper", &Limb::upper).Field("lower", &Limb::lower).Field("end", &Limb::end);
  }
};

class Animator : public Component {
 public:
  Limb leftLeg, rightLeg, leftArm, rightArm;  ///< scene; a limb with a missing joint takes no goal
  bool ikPass = true;                         ///< the base layer's IK pass is on

  /// How strongly the goal's position (0 the animation, 1 the goal) and rotation pull the limb's end.
  void SetIKPositionWeight(IkGoal goal, float weight);
  void SetIKRotationWeight(IkGoal goal, float weight);
  /// World position and rotation of a goal.
  void SetIKPosition(IkGoal goal, glm::vec3 position);
  void SetIKRotation(IkGoal goal, glm::quat rotation);
  float GetIKPositionWeight(IkGoal goal) const { return goals_[Index(goal)].positionWeight; }
  float GetIKRotationWeight(IkGoal goal) const { return goals_[Index(goal)].rotationWeight; }
  glm::vec3 GetIKPosition(IkGoal goal) const { return goals_[Index(goal)].position; }
  glm::quat GetIKRotation(IkGoal goal) const { return goals_[Index(goal)].rotation; }

  /// One animation pass: the scene pose, the listeners' IK pass, the goals. Nothing while disabled.
  void Animate();

  void OnCreate() override;
  void OnShownChanged(bool shown) override;
  void OnDestroy() override;

 private:
  struct Goal {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float positionWeight = 0.0f;
    float rotationWeight = 0.0f;
  };
  static int Index(IkGoal goal) { return static_cast<int>(goal); }
  Limb& LimbOf(int goal);
  void ApplyGoal(int goal);

  std::array<Goal, kIkGoalCount> goals_{};
  std::array<glm::quat, kIkGoalCount * 3> restPose_{};  // local rotations of upper, lower, end per limb
  bool hasRestPose_ = false;
};

}  // namespace curb
