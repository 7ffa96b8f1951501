#pragma once
// Internal: broadphase groups. Every body falls in one group by motion type and trigger flag; the masks
// say which groups may form pairs. Static things never pair with each other, kinematic solids only meet
// dynamic bodies and triggers, and moving triggers skip static geometry, whose overlaps nobody wants
// and whose narrowphase is the costly part.

namespace curb::physics::filter {

enum Group : int {
  kDynamicSolid = 1 << 0,
  kStaticSolid = 1 << 1,
  kKinematicSolid = 1 << 2,
  kDynamicTrigger = 1 << 3,
  kStaticTrigger = 1 << 4,
  kKinematicTrigger = 1 << 5,
};

inline constexpr int kSolids = kDynamicSolid | kStaticSolid | kKinematicSolid;
inline constexpr int kTriggers = kDynamicTrigger | kStaticTrigger | kKinematicTrigger;
inline constexpr int kAll = kSolids | kTriggers;

struct Filter {
  int group = 0;
  int mask = 0;
};

inline Filter For(bool isStatic, bool kinematic, bool trigger, bool collisions) {
  if (!collisions) return {0, 0};
  if (trigger) {
    if (isStatic) return {kStaticTrigger, kDynamicSolid | kKinematicSolid | kDynamicTrigger | kKinematicTrigger};
    return {kinematic ? kKinematicTrigger : kDynamicTrigger, kAll & ~kStaticSolid};
  }
  if (isStatic) return {kStaticSolid, kDynamicSolid};
  if (kinematic) return {kKinematicSolid, kDynamicSolid | kTriggers};
  return {kDynamicSolid, kAll};
}

}  // namespace curb::physics::filter
