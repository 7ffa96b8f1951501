#pragma once
// A physics body on a scene object. Its shape comes from the collider components on the same object
// (and on children without a body of their own); an object with colliders and no RigidBody is static.
// The body follows the object's shown state: a hidden object leaves the world.

#include <glm/glm.hpp>

#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/Component.h"

namespace curb {

class PhysicsSystem;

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

  void SetLinearDrag(float drag);
  void SetAngularDrag(float drag);
  void SetKinematic(bool kinematic);
  void SetUseGravity(bool on);
  void SetDetectCollisions(bool on);
  void SetFreeze(glm::bvec3 position, glm::bvec3 rotation);
  void SetSolverIterations(int iterations);
  glm::vec3 velocity() const;
  void SetVelocity(glm::vec3 v);
  void SetAngularVelocity(glm::vec3 w);
  bool IsSleeping() const;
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
