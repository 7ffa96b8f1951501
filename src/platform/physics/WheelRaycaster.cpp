/*
 * Casts each wheel's ray slightly longer than Bullet asks and remembers which body it hit, so that
 * the body can be looked up later by the ray's start point.
 */
#include "platform/physics/WheelRaycaster.h"

#include "platform/physics/CollisionFilter.h"
#include "platform/physics/RayCaster.h"

namespace curb::physics {

void* WheelRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
  const btVector3 along = to - from;
  const btScalar length = along.length();
  if (length <= SIMD_EPSILON) return nullptr;
  // For a 0.5 m ray and 0.05 m extra this is 1.1, so a hit at 0.95 of the longer ray is reported
  // as 1.045.
  const btScalar stretch = (length + extra_) / length;
  const btVector3 end = from + along * stretch;
  RayResult hit;
  Hit& record = hits_[next_];
  next_ = (next_ + 1) % static_cast<int>(hits_.size());
  // Cleared before the cast so that a miss leaves no body from an older ray in this slot.
  record = {from, nullptr};
  if (!CastRay(world_, from, end, {filter::kDynamicSolid, filter::kSolids, chassis_}, hit)) return nullptr;
  record.object = hit.object;
  result.m_hitPointInWorld = from.lerp(end, hit.fraction);
  result.m_hitNormalInWorld = hit.normal;
  // Bullet expects the fraction of its own ray; past 1 means the wheel hangs below its rest length.
  result.m_distFraction = hit.fraction * stretch;
  return const_cast<btCollisionObject*>(hit.object);
}

const btCollisionObject* WheelRaycaster::HitFrom(const btVector3& from) const {
  for (const Hit& h : hits_)
    if (h.object && h.from == from) return h.object;
  return nullptr;
}

}  // namespace curb::physics
