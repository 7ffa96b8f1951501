#pragma once
// Internal: ray queries against the world. Bullet's ray-versus-convex tests are iterative and lose
// their grip on large boxes (a 3 km ground slab misses a third of the wheel rays), so boxes and
// spheres, alone or in compounds, are intersected exactly here; other shapes go to Bullet.

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

namespace curb::physics {

struct RayFilter {
  int group = 0;                              ///< the ray's broadphase group
  int mask = 0;                               ///< groups it may hit
  const btCollisionObject* ignore = nullptr;  ///< e.g. the car casting its wheel rays
};

struct RayResult {
  const btCollisionObject* object = nullptr;
  btScalar fraction = 1.0f;
  btVector3 normal{0, 0, 0};
};

/// Closest hit on the segment; rays starting inside a box or sphere do not hit it.
bool CastRay(btCollisionWorld& world, const btVector3& from, const btVector3& to, const RayFilter& filter,
             RayResult& closest);

/// Every object the segment crosses, each once, in broadphase order.
void CastRayAll(btCollisionWorld& world, const btVector3& from, const btVector3& to, const RayFilter& filter,
                btAlignedObjectArray<const btCollisionObject*>& hits);

}  // namespace curb::physics
