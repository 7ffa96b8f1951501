#pragma once
// Definitions that bodies are made from. Fill one (the defaults make a 1 kg dynamic body with no
// shape at the origin), add shapes, and pass it to PhysicsWorld::CreateBody.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/Surface.h"

namespace curb::physics {

enum class ShapeType : uint8_t { Box, Sphere, Capsule, Mesh };

/// One collision shape of a body, placed in the body frame.
struct ShapeDef {
  ShapeType type = ShapeType::Box;
  glm::vec3 halfExtents{0.5f};  ///< box, m
  float radius = 0.5f;          ///< sphere and capsule, m
  float height = 1.0f;          ///< capsule: distance between the cap centres along local y, m
  glm::vec3 offset{0.0f};       ///< position in the body frame, m
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  ///< rotation in the body frame
  /// Mesh only (static bodies): triangle soup, three indices per triangle. Copied at creation, so the
  /// spans need to live only for the CreateBody call.
  std::span<const glm::vec3> vertices;
  std::span<const uint32_t> indices;
};

/// Box with the given half extents, m.
ShapeDef BoxShape(glm::vec3 halfExtents, glm::vec3 offset = glm::vec3(0.0f),
                  glm::quat rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
/// Sphere of the given radius, m.
ShapeDef SphereShape(float radius, glm::vec3 offset = glm::vec3(0.0f));
/// Capsule along local y: `height` between the cap centres, m.
ShapeDef CapsuleShape(float radius, float height, glm::vec3 offset = glm::vec3(0.0f),
                      glm::quat rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
/// Static triangle mesh; internal-edge data is generated so that things slide over seams smoothly.
ShapeDef MeshShape(std::span<const glm::vec3> vertices, std::span<const uint32_t> indices);

/// Everything a body starts with. All of it can be changed later through PhysicsWorld.
struct BodyDef {
  Pose pose;                             ///< world pose of the body frame
  std::vector<ShapeDef> shapes;          ///< several shapes make a compound body
  float mass = 1.0f;                     ///< kg; 0 makes the body static
  glm::vec3 centerOfMass{0.0f};          ///< in the body frame, m
  bool kinematic = false;                ///< moved only by SetPose / velocity, pushes dynamic bodies
  bool trigger = false;                  ///< reports overlaps, no contact response
  bool enabled = true;                   ///< false: created outside the world (see SetEnabled)
  bool collisions = true;                ///< false: touches nothing and no ray sees it
  bool gravity = true;                   ///< world gravity applies
  bool interpolate = false;              ///< GetRenderPose blends between the last two steps
  float linearDrag = 0.0f;               ///< 1/s; velocity *= 1 / (1 + drag * dt) each step
  float angularDrag = 0.05f;             ///< 1/s; same rule for the angular velocity
  float friction = 0.6f;                 ///< Coulomb coefficient
  float restitution = 0.0f;              ///< bounciness, 0..1
  Surface surface;                       ///< how cars meet it and their tyres grip on it
  AxisLock lockPosition;                 ///< freezes movement along world axes
  AxisLock lockRotation;                 ///< freezes rotation about world axes
  bool canSleep = true;                  ///< resting bodies stop simulating after 2 s
  float sleepLinearSpeed = 0.8f;         ///< m/s below which a body may fall asleep
  float sleepAngularSpeed = 1.0f;        ///< rad/s below which a body may fall asleep
  glm::vec3 linearVelocity{0.0f};        ///< m/s
  glm::vec3 angularVelocity{0.0f};       ///< rad/s
  uint64_t userData = 0;                 ///< caller's tag, handed back in events and ray hits
};

}  // namespace curb::physics
