/*
 * Builds a body's collision shape and its inertia for one kilogram, placed around
 * rec.centerOfMass, which must be set first. BuildMesh gets the first try and claims the whole
 * body if any shape is a mesh. Otherwise a single convex shape already in place is used directly,
 * and anything else goes into a compound. Bullet shapes hold raw pointers to their children and
 * mesh data, so the record owns those and must keep them as long as the shape.
 */
#include "platform/physics/ShapeBuilder.h"

#include <cmath>
#include <string>

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include "platform/core/Log.h"
#include "platform/physics/BulletConvert.h"

namespace curb::physics {
namespace {

constexpr float kMinSize = 0.01f;

bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float CheckedSize(float value, const char* what) {
  // The finite test catches infinity, which would pass the size test. Sizes that are positive but
  // below 1 cm are raised too, so 0.004 becomes 0.01.
  if (std::isfinite(value) && value >= kMinSize) return value;
  Log::Warning(std::string("physics: shape ") + what + " " + std::to_string(value) +
               " is not a positive size; using 0.01 m");
  return kMinSize;
}

std::unique_ptr<btCollisionShape> MakeConvex(const ShapeDef& def) {
  switch (def.type) {
    case ShapeType::Box: {
      glm::vec3 h = def.halfExtents;
      h = {CheckedSize(h.x, "half extent"), CheckedSize(h.y, "half extent"), CheckedSize(h.z, "half extent")};
      return std::make_unique<btBoxShape>(ToBt(h));
    }
    case ShapeType::Sphere:
      return std::make_unique<btSphereShape>(CheckedSize(def.radius, "radius"));
    case ShapeType::Capsule: {
      // Bullet's capsule height is the distance between the two ball centres, so zero is allowed
      // and gives a ball. A radius of 0.5 and a height of 1 make a capsule 2 m long.
      float height = std::isfinite(def.height) && def.height >= 0.0f ? def.height : 0.0f;
      return std::make_unique<btCapsuleShape>(CheckedSize(def.radius, "radius"), height);
    }
    // BuildShapes does not get here with a mesh, since BuildMesh has already claimed such a body.
    case ShapeType::Mesh: break;
  }
  return nullptr;
}

btTransform LocalTransform(const ShapeDef& def, const btVector3& centerOfMass) {
  glm::vec3 offset = Finite(def.offset) ? def.offset : glm::vec3(0.0f);
  // A zero quaternion cannot be normalised, and one with NaN fails the comparison, so both become
  // no rotation.
  glm::quat rot = glm::length(def.rotation) > 0.5f ? glm::normalize(def.rotation) : glm::quat(1, 0, 0, 0);
  return btTransform(ToBt(rot), ToBt(offset) - centerOfMass);
}

// Mesh vertices are baked into the centre-of-mass frame so that the mesh can be the body's root shape,
// which the internal-edge fix requires.
std::unique_ptr<MeshData> MakeMeshData(const ShapeDef& def, const btVector3& centerOfMass) {
  const size_t vertexCount = def.vertices.size();
  if (def.indices.empty() || def.indices.size() % 3 != 0) {
    Log::Warning("physics: mesh shape needs three indices per triangle, got " +
                 std::to_string(def.indices.size()) + "; mesh dropped");
    return nullptr;
  }
  for (uint32_t index : def.indices) {
    // This also rejects a mesh with indices but no vertices, which makes reading vertices[0] below
    // valid.
    if (index >= vertexCount) {
      Log::Warning("physics: mesh index " + std::to_string(index) + " is out of range (" +
                   std::to_string(vertexCount) + " vertices); mesh dropped");
      return nullptr;
    }
  }
  const btTransform local = LocalTransform(def, centerOfMass);
  auto mesh = std::make_unique<MeshData>();
  mesh->vertices.reserve(vertexCount);
  for (glm::vec3 v : def.vertices) {
    if (!Finite(v)) {
      Log::Warning("physics: mesh vertex is not finite; mesh dropped");
      return nullptr;
    }
    mesh->vertices.push_back(local * ToBt(v));
  }
  mesh->indices.assign(def.indices.begin(), def.indices.end());
  // Bullet reads these buffers in place, so the vectors must not grow or be freed after this. The
  // vertex stride is that of btVector3, which has a fourth, unused float.
  mesh->array = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(mesh->indices.size() / 3), mesh->indices.data(), 3 * static_cast<int>(sizeof(int)),
      static_cast<int>(mesh->vertices.size()), mesh->vertices[0].m_floats, static_cast<int>(sizeof(btVector3)));
  return mesh;
}

bool IsIdentity(const btTransform& t) {
  // The dot product is the cosine of half the angle, so rotations up to about 0.16 degrees count
  // as none.
  return t.getOrigin().fuzzyZero() && t.getRotation().dot(btQuaternion::getIdentity()) > 1.0f - 1e-6f;
}

bool BuildMesh(std::span<const ShapeDef> shapes, BodyRecord& rec) {
  const ShapeDef* meshDef = nullptr;
  for (const ShapeDef& s : shapes)
    if (s.type == ShapeType::Mesh) meshDef = meshDef ? meshDef : &s;
  if (!meshDef) return false;
  if (shapes.size() > 1)
    Log::Warning("physics: a mesh shape must be a body's only shape; the other " +
                 std::to_string(shapes.size() - 1) + " shapes are dropped");
  rec.meshOnly = true;
  rec.mesh = MakeMeshData(*meshDef, rec.centerOfMass);
  if (!rec.mesh) {
    // A dropped mesh still leaves the body with a valid, empty shape. Returning true keeps
    // BuildShapes from falling back to the other shapes.
    rec.shape = std::make_unique<btEmptyShape>();
    return true;
  }
  auto shape = std::make_unique<btBvhTriangleMeshShape>(rec.mesh->array.get(), true);
  rec.mesh->edgeInfo = std::make_unique<btTriangleInfoMap>();
  // The shape keeps a pointer to this map, which the contact callback reads later, so the map is
  // stored with the mesh data.
  btGenerateInternalEdgeInfo(shape.get(), rec.mesh->edgeInfo.get());
  rec.shape = std::move(shape);
  return true;
}

// Bullet calls this for new contact points on objects flagged for custom material callbacks.
// Contacts without a triangle pass through unchanged.
bool AdjustInternalEdge(btManifoldPoint& cp, const btCollisionObjectWrapper* wrap0, int part0, int index0,
                        const btCollisionObjectWrapper* wrap1, int part1, int index1) {
  // Either side may be the mesh triangle; the utility wants it first.
  if (wrap0->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
    btAdjustInternalEdgeContacts(cp, wrap0, wrap1, part0, index0);
  else if (wrap1->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
    btAdjustInternalEdgeContacts(cp, wrap1, wrap0, part1, index1);
  return true;
}

}  // namespace

// The hook is a Bullet global, so it serves every world in the process and replaces any callback
// set before.
void InstallInternalEdgeCallback() { gContactAddedCallback = AdjustInternalEdge; }

void BuildShapes(std::span<const ShapeDef> shapes, BodyRecord& rec) {
  if (BuildMesh(shapes, rec)) {
    // Zero inertia means that contacts and torques cannot turn the body.
    rec.inertiaPerKg = btVector3(0, 0, 0);
    return;
  }
  if (shapes.empty()) {
    // A body without shapes still moves; give it the inertia of a 0.5 m ball.
    rec.shape = std::make_unique<btEmptyShape>();
    // A solid ball has 2/5·r² per kilogram: 0.4 × 0.25 = 0.1.
    rec.inertiaPerKg = btVector3(0.1f, 0.1f, 0.1f);
    return;
  }
  if (shapes.size() == 1) {
    btTransform local = LocalTransform(shapes[0], rec.centerOfMass);
    // A shape on its own cannot carry an offset, so it can be the root only when its place matches
    // the body's origin.
    if (IsIdentity(local)) {
      rec.shape = MakeConvex(shapes[0]);
      rec.shape->calculateLocalInertia(1.0f, rec.inertiaPerKg);
      return;
    }
  }
  auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(shapes.size()));
  for (const ShapeDef& s : shapes) {
    rec.children.push_back(MakeConvex(s));
    compound->addChildShape(LocalTransform(s, rec.centerOfMass), rec.children.back().get());
  }
  // Bullet approximates a compound's inertia by that of the box around all children, so gaps and
  // overlaps between them do not count.
  compound->calculateLocalInertia(1.0f, rec.inertiaPerKg);
  rec.shape = std::move(compound);
}

}  // namespace curb::physics
