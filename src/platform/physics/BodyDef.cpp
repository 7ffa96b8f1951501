/*
 * Builds shape definitions by setting the fields that matter for each kind and leaving the rest at
 * their defaults.
 */
#include "platform/physics/BodyDef.h"

namespace curb::physics {

ShapeDef BoxShape(glm::vec3 halfExtents, glm::vec3 offset, glm::quat rotation) {
  ShapeDef s;
  s.type = ShapeType::Box;
  s.halfExtents = halfExtents;
  s.offset = offset;
  s.rotation = rotation;
  return s;
}

ShapeDef SphereShape(float radius, glm::vec3 offset) {
  ShapeDef s;
  s.type = ShapeType::Sphere;
  s.radius = radius;
  s.offset = offset;
  return s;
}

ShapeDef CapsuleShape(float radius, float height, glm::vec3 offset, glm::quat rotation) {
  ShapeDef s;
  s.type = ShapeType::Capsule;
  s.radius = radius;
  s.height = height;
  s.offset = offset;
  s.rotation = rotation;
  return s;
}

// Holds views, not copies: the caller's arrays must stay alive and unmoved while the definition is
// in use.
ShapeDef MeshShape(std::span<const glm::vec3> vertices, std::span<const uint32_t> indices) {
  ShapeDef s;
  s.type = ShapeType::Mesh;
  s.vertices = vertices;
  s.indices = indices;
  return s;
}

}  // namespace curb::physics
