#pragma once
// A physics body on a scene object. Its shape comes from the collider components on the same object
// (and on children without a body of their own); an object with colliders and no RigidBody is static.
// The body follows the object's shown state: a hidden object leaves the world.

#include <glm/glm.hpp>

#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/Component.h"

namespace curb {

class PhysicsSystem;

/// Freeze flags in one number, in the values the level tools use: position x, y, z are 2, 4, 8 and
/// rotation x, y, z are 16, 32, 64 (126 freezes everything).
struct RigidbodyConstraints {
  static constexpr int None = 0;
  static constexpr int FreezePositionX = 2;
  static constexpr int FreezePositionY = 4;
  static constexpr int FreezePositionZ = 8;
  static constexpr int FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
  static constexpr int FreezeRotationX = 16;
  static constexpr int FreezeRotationY = 32;
  static constexpr int FreezeRotationZ = 64;
  static constexpr int FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
  static constexpr int FreezeAll = FreezePosition | FreezeRotation;
};

class RigidBody : public Component {
 public:
  // Designer-set properties; the setters below change them at run time.
  float mass = 1.0f;            ///< kg
  bool isKinematic = false;     ///< moved by its transform, pushes others
  bool useGravity = true;
  float linearDrag = 0.0f;      ///< 1/s
  float angularDrag = 0.05f;    ///< 1/s
  bool interpolate = false;     ///< smooth rendering between physics steps
  bool detectCollisions = true;
  glm::bvec3 freezePosition{false};
  glm::bvec3 freezeRotation{false};
  bool canSleep = true;
  bool startAsleep = false;     ///< stays frozen until something touches it
  /// The body's own solver iteration counts (defaults 6 and 1). Bullet solves every body with the
  /// world's count, so these are recorded for the body, not applied to the world.
  int solverIterations = 6;
  int solverVelocityIterations = 1;

  void SetLinearDrag(float drag);
  void SetAngularDrag(float drag);
  void SetKinematic(bool kinematic);
  void SetUseGravity(bool on);
  void SetDetectCollisions(bool on);
  void SetFreeze(glm::bvec3 position, glm::bvec3 rotation);
  /// Freeze flags as one RigidbodyConstraints number; unknown bits are ignored.
  void SetConstraints(int constraints);
  int constraints() const;
  void SetInterpolate(bool on);
  void SetSolverIterations(int iterations);
  void SetSolverVelocityIterations(int iterations);
  glm::vec3 velocity() const;
  void SetVelocity(glm::vec3 v);
  void SetAngularVelocity(glm::vec3 w);
  /// rad/s about world axes.
  glm::vec3 angularVelocity() const;
  bool IsSleeping() const;
  /// Puts a dynamic body to sleep now, at its object's current pose; a touch or a change wakes it.
  /// A body that may not sleep (canSleep false) stays awake.
  void Sleep();
  void WakeUp();

  /// The body in the physics world (null while the object is hidden or before it was first shown).
  physics::BodyId id() const { return id_; }

  void OnShownChanged(bool shown) override;
  void OnDestroy() override;

 private:
  friend class PhysicsSystem;
  friend class VehicleController;
  physics::BodyId id_;
  bool ownedByVehicle_ = false;  // the chassis of a vehicle: the vehicle makes and frees it
};

}  // namespace curb
