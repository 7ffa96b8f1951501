#include "platform/anim/AnimationSystem.h"

#include <algorithm>

#include "platform/anim/Animator.h"

namespace curb {

AnimationSystem::AnimationSystem(Engine& engine) : engine_(engine) { engine_.AddSystem(this); }

AnimationSystem::~AnimationSystem() { engine_.RemoveSystem(this); }

void AnimationSystem::Add(Animator* animator) {
  if (std::find(animators_.begin(), animators_.end(), animator) == animators_.end()) animators_.push_back(animator);
}

void AnimationSystem::Remove(Animator* animator) {
  auto it = std::find(animators_.begin(), animators_.end(), animator);
  if (it == animators_.end()) return;
  // A listener may hide a figure during the pass; the list must not shift under it.
  if (inPass_) {
    *it = nullptr;
  } else {
    animators_.erase(it);
  }
}

void AnimationSystem::AnimationPass() {
  inPass_ = true;
  for (size_t i = 0; i < animators_.size(); ++i)
    if (Animator* a = animators_[i]) a->Animate();
  inPass_ = false;
  std::erase(animators_, nullptr);
}

}  // namespace curb
