#pragma once
// Internal: what the world keeps per body. Bullet's rigid body sits at the centre of mass; the public
// pose is the body frame, `centerOfMass` away from it.

#include <cstdint>
#include <memory>
#include <vector>

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/Surface.h"

namespace curb::physics {

/// Triangle data a mesh shape points into; it must outlive the shape.
struct MeshData {
  std::vector<btVector3> vertices;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> array;
  std::unique_ptr<btTriangleInfoMap> edgeInfo;
};

struct BodyRecord {
  // Declared first so that they are destroyed last: the body refers to the shapes, the shapes to the mesh.
  std::unique_ptr<MeshData> mesh;
  std::vector<std::unique_ptr<btCollisionShape>> children;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btRigidBody> body;

  btVector3 centerOfMass{0, 0, 0};   ///< in the body frame
  btVector3 inertiaPerKg{0, 0, 0};   ///< local inertia of 1 kg of this shape
  btTransform previous;              ///< centre-of-mass transform at the start of the last step
  float mass = 1.0f;                 ///< as set; kinematic and static bodies keep it for later
  bool kinematic = false;
  bool trigger = false;
  bool enabled = true;
  bool collisions = true;
  bool gravity = true;
  bool interpolate = false;
  bool canSleep = true;
  bool meshOnly = false;             ///< triangle meshes stay static
  float linearDrag = 0.0f;
  float angularDrag = 0.0f;
  AxisLock lockPosition;
  AxisLock lockRotation;
  glm::vec3 kinematicLinear{0.0f};   ///< velocity a kinematic body moves with
  glm::vec3 kinematicAngular{0.0f};
  uint64_t userData = 0;
  int vehicle = -1;                  ///< index of the vehicle whose chassis this is
  Surface surface;                   ///< the body's user pointer points at its record, for the contact rules

  bool IsStatic() const { return !kinematic && mass <= 0.0f; }
  bool IsDynamic() const { return !kinematic && mass > 0.0f; }
};

}  // namespace curb::physics
