#include "platform/physics/SurfaceContact.h"

#include <algorithm>

#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include "platform/physics/BodyRecord.h"

namespace curb::physics {
namespace {

constexpr float kMaxFriction = 10.0f;  // Bullet's own cap

const BodyRecord* RecordOf(const btCollisionObject* o) { return static_cast<const BodyRecord*>(o->getUserPointer()); }

// The surface that a chassis meets in this pair, if one of the two is a car's chassis and the other not.
const Surface* MetByCar(const btCollisionObject* a, const btCollisionObject* b) {
  const BodyRecord* ra = RecordOf(a);
  const BodyRecord* rb = RecordOf(b);
  if (!ra || !rb) return nullptr;
  if (ra->vehicle >= 0 && rb->vehicle < 0) return &rb->surface;
  if (rb->vehicle >= 0 && ra->vehicle < 0) return &ra->surface;
  return nullptr;
}

btScalar Friction(const btCollisionObject* a, const btCollisionObject* b) {
  const Surface* s = MetByCar(a, b);
  if (s && s->carFriction >= 0.0f) return std::min(s->carFriction, kMaxFriction);
  return std::clamp(a->getFriction() * b->getFriction(), -kMaxFriction, kMaxFriction);
}

btScalar Restitution(const btCollisionObject* a, const btCollisionObject* b) {
  const Surface* s = MetByCar(a, b);
  if (s && s->carRestitution >= 0.0f) return s->carRestitution;
  return a->getRestitution() * b->getRestitution();
}

}  // namespace

void InstallSurfaceContacts() {
  gCalculateCombinedFrictionCallback = Friction;
  gCalculateCombinedRestitutionCallback = Restitution;
}

}  // namespace curb::physics
