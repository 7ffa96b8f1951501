/*
 * Casts a segment in two stages: the broadphase offers objects whose bounds the ray may cross, and
 * HitShape then tests the real shape. Both public calls build a BroadphaseRay, whose process()
 * filters each proxy before that test. The hit functions share one RayResult, whose fraction is
 * both the limit to beat and the result, so a farther hit is refused and the nearest one wins in
 * whatever order the candidates arrive.
 */
#include "platform/physics/RayCaster.h"

#include <cmath>

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

namespace curb::physics {
namespace {

struct Segment {
  btVector3 from;
  btVector3 to;
};

// Slab test in the box's frame. Only entries at t >= 0 count.
bool HitBox(const btBoxShape& box, const btTransform& t, const Segment& ray, RayResult& best) {
  // In the box's own frame the box is three pairs of parallel planes. The direction stays
  // unnormalised, so each t below is directly a fraction of the segment.
  const btTransform inv = t.inverse();
  const btVector3 o = inv * ray.from;
  const btVector3 d = inv * ray.to - o;
  const btVector3 h = box.getHalfExtentsWithMargin();
  // Starting exit at the best fraction so far makes a box entered beyond the nearest known hit
  // fail the enter > exit test.
  btScalar enter = 0.0f, exit = best.fraction;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to this pair of planes would divide by almost zero. It misses if it lies
    // outside them; otherwise this axis sets no limit.
    if (std::fabs(d[i]) < SIMD_EPSILON) {
      if (std::fabs(o[i]) > h[i]) return false;
      continue;
    }
    // With half extent 1 and a ray from z = 5 to z = -5, t1 is 0.6 and t2 is 0.4. After the swap
    // the ray enters at 0.4 and leaves at 0.6.
    btScalar t1 = (-h[i] - o[i]) / d[i];
    btScalar t2 = (h[i] - o[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > enter) {
      enter = t1;
      axis = i;
    }
    exit = std::min(exit, t2);
    if (enter > exit) return false;
  }
  if (axis < 0) return false;  // started inside
  btVector3 local(0, 0, 0);
  // The entered face looks back against the ray, so the normal takes the opposite sign of the
  // direction on that axis.
  local[axis] = d[axis] > 0 ? -1.0f : 1.0f;
  best.fraction = enter;
  best.normal = t.getBasis() * local;
  return true;
}

bool HitSphere(const btSphereShape& sphere, const btTransform& t, const Segment& ray, RayResult& best) {
  const btVector3 o = ray.from - t.getOrigin();
  const btVector3 d = ray.to - ray.from;
  const btScalar r = sphere.getRadius();
  const btScalar a = d.length2();
  const btScalar b = o.dot(d);
  const btScalar c = o.length2() - r * r;
  if (c <= 0.0f) return false;  // started inside
  // Substituting the ray into the sphere equation gives a·f² + 2b·f + c = 0, and the smaller root
  // is the entry. For radius 1 and a ray from x = 5 to x = -5 around the centre, a = 100, b = -50,
  // c = 24, so f = (50 - 10) / 100 = 0.4.
  const btScalar disc = b * b - a * c;
  if (disc < 0.0f || a <= 0.0f) return false;
  const btScalar f = (-b - std::sqrt(disc)) / a;
  if (f < 0.0f || f >= best.fraction) return false;
  best.fraction = f;
  best.normal = (o + d * f).normalized();
  return true;
}

bool HitWithBullet(const btCollisionObject* object, const btCollisionShape* shape, const btTransform& t,
                   const Segment& ray, RayResult& best) {
  btCollisionWorld::ClosestRayResultCallback result(ray.from, ray.to);
  result.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  result.m_closestHitFraction = best.fraction;
  btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), ray.from),
                                  btTransform(btQuaternion::getIdentity(), ray.to), const_cast<btCollisionObject*>(object),
                                  shape, t, result);
  if (!result.hasHit() || result.m_closestHitFraction >= best.fraction) return false;
  best.fraction = result.m_closestHitFraction;
  best.normal = result.m_hitNormalWorld.normalized();
  return true;
}

bool HitShape(const btCollisionObject* object, const btCollisionShape* shape, const btTransform& t,
              const Segment& ray, RayResult& best) {
  switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: return HitBox(*static_cast<const btBoxShape*>(shape), t, ray, best);
    case SPHERE_SHAPE_PROXYTYPE: return HitSphere(*static_cast<const btSphereShape*>(shape), t, ray, best);
    case EMPTY_SHAPE_PROXYTYPE: return false;
    case COMPOUND_SHAPE_PROXYTYPE: {
      const auto* compound = static_cast<const btCompoundShape*>(shape);
      bool hit = false;
      // Using |= instead of || tests every child even after a hit, so best ends at the nearest
      // child and not at the first one hit.
      for (int i = 0; i < compound->getNumChildShapes(); ++i)
        hit |= HitShape(object, compound->getChildShape(i), t * compound->getChildTransform(i), ray, best);
      return hit;
    }
    default: return HitWithBullet(object, shape, t, ray, best);
  }
}

struct BroadphaseRay : btBroadphaseRayCallback {
  BroadphaseRay(const Segment& segment, const RayFilter& filter) : ray(segment), filter(filter) {
    // Normalising needs a segment of nonzero length, which both callers check first. With a unit
    // direction, m_lambda_max below is the segment length in world units.
    const btVector3 dir = (ray.to - ray.from).normalized();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
    }
    m_lambda_max = dir.dot(ray.to - ray.from);
  }

  const btCollisionObject* Accept(const btBroadphaseProxy* proxy) const {
    // Both sides must agree: the ray's mask has to include the object's group, and the object's
    // mask has to include the ray's group.
    if (!(proxy->m_collisionFilterGroup & filter.mask) || !(filter.group & proxy->m_collisionFilterMask))
      return nullptr;
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return object == filter.ignore ? nullptr : object;
  }

  Segment ray;
  RayFilter filter;
};

struct ClosestRay : BroadphaseRay {
  using BroadphaseRay::BroadphaseRay;
  bool process(const btBroadphaseProxy* proxy) override {
    if (const btCollisionObject* object = Accept(proxy)) {
      if (HitShape(object, object->getCollisionShape(), object->getWorldTransform(), ray, best)) best.object = object;
    }
    // Keep going after a hit, because a later proxy may hold a nearer object.
    return true;
  }
  RayResult best;
};

struct AllRay : BroadphaseRay {
  AllRay(const Segment& segment, const RayFilter& filter, btAlignedObjectArray<const btCollisionObject*>& out)
      : BroadphaseRay(segment, filter), hits(out) {}
  bool process(const btBroadphaseProxy* proxy) override {
    if (const btCollisionObject* object = Accept(proxy)) {
      // A fresh result for each object restores the full segment length, so a near object cannot
      // hide one behind it.
      RayResult one;
      if (HitShape(object, object->getCollisionShape(), object->getWorldTransform(), ray, one))
        hits.push_back(object);
    }
    return true;
  }
  btAlignedObjectArray<const btCollisionObject*>& hits;
};

}  // namespace

bool CastRay(btCollisionWorld& world, const btVector3& from, const btVector3& to, const RayFilter& filter,
             RayResult& closest) {
  // The limit applies to the squared length, so in single precision segments shorter than about
  // 0.35 mm count as a miss. The output is left as it was on any miss.
  if ((to - from).length2() <= SIMD_EPSILON) return false;
  ClosestRay ray({from, to}, filter);
  world.getBroadphase()->rayTest(from, to, ray);
  if (!ray.best.object) return false;
  closest = ray.best;
  return true;
}

void CastRayAll(btCollisionWorld& world, const btVector3& from, const btVector3& to, const RayFilter& filter,
                btAlignedObjectArray<const btCollisionObject*>& hits) {
  if ((to - from).length2() <= SIMD_EPSILON) return;
  AllRay ray({from, to}, filter, hits);
  world.getBroadphase()->rayTest(from, to, ray);
}

}  // namespace curb::physics
