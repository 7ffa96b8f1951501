/*
 * Converts vectors, quaternions and poses field by field, with no change of axes or units.
 */
#pragma once
// Internal: conversions between the public glm types and Bullet's.

#include <LinearMath/btTransform.h>

#include "platform/physics/PhysicsTypes.h"

namespace curb::physics {

inline btVector3 ToBt(glm::vec3 v) { return {v.x, v.y, v.z}; }
// Bullet takes the quaternion's w last, while glm's constructor takes it first, hence the
// different order in ToGlm.
inline btQuaternion ToBt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
inline btTransform ToBt(const Pose& p) { return btTransform(ToBt(p.rotation), ToBt(p.position)); }
inline glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline glm::quat ToGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
inline Pose ToPose(const btTransform& t) { return {ToGlm(t.getOrigin()), ToGlm(t.getRotation())}; }

}  // namespace curb::physics
