#pragma once
// Runs the animation pass of every shown Animator once per frame, after the frame's updates and before
// rendering (EngineSystem::AnimationPass). Without this system figures keep their scene pose.

#include <vector>

#include "platform/scene/Engine.h"

namespace curb {

class Animator;

class AnimationSystem : public EngineSystem {
 public:
  explicit AnimationSystem(Engine& engine);
  ~AnimationSystem() override;
  AnimationSystem(const AnimationSystem&) = delete;
  AnimationSystem& operator=(const AnimationSystem&) = delete;

  static AnimationSystem* Of(Engine& engine) { return engine.FindSystem<AnimationSystem>(); }

  void Add(Animator* animator);
  void Remove(Animator* animator);
  void AnimationPass() override;

 private:
  Engine& engine_;
  std::vector<Animator*> animators_;  // in the order they were shown; null marks one removed mid-pass
  bool inPass_ = false;
};

}  // namespace curb
