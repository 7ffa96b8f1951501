/*
 * Puts a figure's limb joints back to the rotations stored by OnCreate, lets listeners set goals,
 * then bends each limb towards its goal. Animate does nothing until OnCreate has run. Showing or
 * hiding the figure adds it to or takes it from the AnimationSystem that drives the pass. The
 * IkGoal value numbers both goals and stored rotations.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/AnimationSystem.h"
#include "platform/anim/TwoBoneIk.h"
#include "platform/scene/Engine.h"

namespace curb {
namespace {

// NaN and infinities become 0, which leaves the limb to its animation; 1.7 becomes 1.
float Weight(float w) { return std::isfinite(w) ? std::clamp(w, 0.0f, 1.0f) : 0.0f; }

}  // namespace

void Animator::SetIKPositionWeight(IkGoal goal, float weight) { goals_[Index(goal)].positionWeight = Weight(weight); }
void Animator::SetIKRotationWeight(IkGoal goal, float weight) { goals_[Index(goal)].rotationWeight = Weight(weight); }
void Animator::SetIKPosition(IkGoal goal, glm::vec3 position) { goals_[Index(goal)].position = position; }
void Animator::SetIKRotation(IkGoal goal, glm::quat rotation) { goals_[Index(goal)].rotation = rotation; }

Limb& Animator::LimbOf(int goal) {
  switch (static_cast<IkGoal>(goal)) {
    case IkGoal::LeftFoot: return leftLeg;
    case IkGoal::RightFoot: return rightLeg;
    case IkGoal::LeftHand: return leftArm;
    case IkGoal::RightHand: break;
  }
  return rightArm;
}

// Joint j of limb g goes in slot g * 3 + j, so the left hand's lower joint is 2 * 3 + 1 = 7.
void Animator::OnCreate() {
  for (int g = 0; g < kIkGoalCount; ++g) {
    Limb& limb = LimbOf(g);
    GameObject* joints[3] = {limb.upper, limb.lower, limb.end};
    for (int j = 0; j < 3; ++j)
      if (joints[j]) restPose_[g * 3 + j] = joints[j]->transform().localRotation;
  }
  hasRestPose_ = true;
}

void Animator::OnShownChanged(bool shown) {
  AnimationSystem* system = AnimationSystem::Of(engine());
  if (!system) return;
  if (shown) {
    system->Add(this);
  } else {
    system->Remove(this);
  }
}

// The system keeps a raw pointer, so it must be dropped here; removing an already hidden figure
// does nothing.
void Animator::OnDestroy() {
  if (AnimationSystem* system = AnimationSystem::Of(engine())) system->Remove(this);
}

void Animator::Animate() {
  if (!enabled() || !hasRestPose_) return;
  // The pose from the scene is the figure's animation; IK starts from it afresh every frame.
  for (int g = 0; g < kIkGoalCount; ++g) {
    Limb& limb = LimbOf(g);
    GameObject* joints[3] = {limb.upper, limb.lower, limb.end};
    for (int j = 0; j < 3; ++j)
      if (joints[j]) joints[j]->transform().localRotation = restPose_[g * 3 + j];
  }
  if (ikPass) {
    const auto& components = gameObject().components();
    for (size_t i = 0; i < components.size(); ++i)
      if (auto* listener = dynamic_cast<AnimatorIkListener*>(components[i].get()); listener && components[i]->created())
        listener->OnAnimatorIK(0);
  }
  for (int g = 0; g < kIkGoalCount; ++g) ApplyGoal(g);
}

void Animator::ApplyGoal(int goal) {
  const Goal& g = goals_[goal];
  Limb& limb = LimbOf(goal);
  if (!limb.upper || !limb.lower || !limb.end) return;
  if (g.positionWeight > 0.0f) {
    const glm::vec3 root = limb.upper->position();
    const glm::vec3 mid = limb.lower->position();
    const glm::vec3 end = limb.end->position();
    // A weight of 0.25 puts the target a quarter of the way from the animated end to the goal.
    const glm::vec3 target = glm::mix(end, g.position, g.positionWeight);
    const TwoBoneTurn turn = SolveTwoBoneIk(root, mid, end, target, mid);
    limb.upper->SetRotation(glm::normalize(turn.upper * limb.upper->rotation()));
    // Must follow the upper turn: the lower bone is its child, and turn.lower applies to the
    // rotation already carried along.
    limb.lower->SetRotation(glm::normalize(turn.lower * limb.lower->rotation()));
  }
  // Comes last because turning the bones above also turns the end.
  if (g.rotationWeight > 0.0f)
    limb.end->SetRotation(glm::slerp(limb.end->rotation(), glm::normalize(g.rotation), g.rotationWeight));
}

}  // namespace curb
