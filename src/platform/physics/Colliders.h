#pragma once
// Collision shapes on scene objects. Sizes are in the object's local units and scale with it. A
// collider on an object with a RigidBody, or below one, is part of that body; any other collider makes
// a static body of its own object. A trigger collider reports overlaps and pushes nothing.

#include <glm/glm.hpp>
#include <string>

#include "platform/scene/Component.h"

namespace curb {

class Collider : public Component {
 public:
  glm::vec3 center{0.0f};
  bool isTrigger = false;
  /// What the body is made of for a car (physics/Surface.h: "grass", "kerb", "concrete" ...); empty: road.
  std::string surface;
  void OnShownChanged(bool shown) override;
  void OnDestroy() override;
  /// A disabled collider takes no part in its body's collisions (see PhysicsSystem::RefreshColliders).
  void OnEnabledChanged(bool enabled) override;
};

class BoxCollider : public Collider {
 public:
  glm::vec3 size{1.0f};
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
};

/// Along the local y axis.
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;  ///< total, caps included
};

/// A triangle mesh of a built-in shape: "ramp" (a wedge rising toward −z, 1×1×1) or "plane" (1×1 at y 0).
class MeshCollider : public Collider {
 public:
  std::string mesh = "plane";
};

}  // namespace curb
