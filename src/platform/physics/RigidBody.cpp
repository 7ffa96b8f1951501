/*
 * Connects the RigidBody component to its body in the physics world. Settings are stored in the
 * component's own fields first and passed on if a physics system and a body exist, so they can be
 * changed before there is a body. Velocities and the sleep state live in the world alone and are
 * read from there on demand. Showing, hiding and destroying go through PhysicsSystem, unless a
 * vehicle owns the body.
 */
#include "platform/physics/RigidBody.h"

#include "platform/scene/Engine.h"
#include "platform/physics/PhysicsSystem.h"

namespace curb {
namespace {
// Null when the engine has no physics system; callers must check before use.
physics::PhysicsWorld* WorldOf(const Component& c) {
  PhysicsSystem* sys = PhysicsSystem::Of(c.engine());
  return sys ? &sys->world() : nullptr;
}
}  // namespace

// Each setter keeps the designer value and, when the body exists, the world's copy in step.
#define CURB_BODY_CALL(call)                          \
  do {                                                \
    if (auto* w = WorldOf(*this); w && !id_.IsNull()) \
      w->call;                                        \
  } while (0)

void RigidBody::SetLinearDrag(float drag) {
  linearDrag = drag;
  CURB_BODY_CALL(SetLinearDrag(id_, drag));
}
void RigidBody::SetAngularDrag(float drag) {
  angularDrag = drag;
  CURB_BODY_CALL(SetAngularDrag(id_, drag));
}
void RigidBody::SetKinematic(bool kinematic) {
  isKinematic = kinematic;
  CURB_BODY_CALL(SetKinematic(id_, kinematic));
}
void RigidBody::SetUseGravity(bool on) {
  useGravity = on;
  CURB_BODY_CALL(SetUseGravity(id_, on));
}
void RigidBody::SetDetectCollisions(bool on) {
  detectCollisions = on;
  // The body's colliders have their say too.
  if (PhysicsSystem* sys = PhysicsSystem::Of(engine()); sys && !id_.IsNull()) sys->RefreshColliders(gameObject());
}
void RigidBody::SetFreeze(glm::bvec3 position, glm::bvec3 rotation) {
  freezePosition = position;
  freezeRotation = rotation;
  // The world takes position and rotation locks separately, so both calls are needed to apply one
  // freeze.
  CURB_BODY_CALL(SetPositionLock(id_, physics::AxisLock{position.x, position.y, position.z}));
  CURB_BODY_CALL(SetRotationLock(id_, physics::AxisLock{rotation.x, rotation.y, rotation.z}));
}
void RigidBody::SetConstraints(int c) {
  using K = RigidbodyConstraints;
  // Each axis is tested on its own bit, so FreezePositionY | FreezeRotationX locks just those two.
  // The fields are replaced as a whole: axes missing from the mask are released, and 0 frees all
  // six.
  SetFreeze({(c & K::FreezePositionX) != 0, (c & K::FreezePositionY) != 0, (c & K::FreezePositionZ) != 0},
            {(c & K::FreezeRotationX) != 0, (c & K::FreezeRotationY) != 0, (c & K::FreezeRotationZ) != 0});
}

int RigidBody::constraints() const {
  using K = RigidbodyConstraints;
  // Built from the fields, so it also reflects SetFreeze and works without a body.
  return (freezePosition.x ? K::FreezePositionX : 0) | (freezePosition.y ? K::FreezePositionY : 0) |
         (freezePosition.z ? K::FreezePositionZ : 0) | (freezeRotation.x ? K::FreezeRotationX : 0) |
         (freezeRotation.y ? K::FreezeRotationY : 0) | (freezeRotation.z ? K::FreezeRotationZ : 0);
}

void RigidBody::SetInterpolate(bool on) {
  interpolate = on;
  CURB_BODY_CALL(SetInterpolate(id_, on));
}

// Values below 1 are raised to 1, so 0 and -3 both store 1. Unlike the setters above, this and the
// next one change just the field and make no call to the world.
void RigidBody::SetSolverIterations(int iterations) { solverIterations = iterations < 1 ? 1 : iterations; }
void RigidBody::SetSolverVelocityIterations(int iterations) {
  solverVelocityIterations = iterations < 1 ? 1 : iterations;
}
// Nothing is stored here: without a body the velocity is dropped, and velocity() goes on returning
// zero.
void RigidBody::SetVelocity(glm::vec3 v) { CURB_BODY_CALL(SetLinearVelocity(id_, v)); }
void RigidBody::SetAngularVelocity(glm::vec3 v) { CURB_BODY_CALL(SetAngularVelocity(id_, v)); }
void RigidBody::WakeUp() { CURB_BODY_CALL(WakeUp(id_)); }
void RigidBody::Sleep() {
  PhysicsSystem* sys = PhysicsSystem::Of(engine());
  if (!sys || id_.IsNull()) return;
  // A pose set by game code this frame would reach the body before the next step and wake it.
  sys->PushPose(gameObject());
  sys->world().Sleep(id_);
}
#undef CURB_BODY_CALL

glm::vec3 RigidBody::velocity() const {
  auto* w = WorldOf(*this);
  return w && !id_.IsNull() ? w->GetLinearVelocity(id_) : glm::vec3(0.0f);
}

glm::vec3 RigidBody::angularVelocity() const {
  auto* w = WorldOf(*this);
  return w && !id_.IsNull() ? w->GetAngularVelocity(id_) : glm::vec3(0.0f);
}

bool RigidBody::IsSleeping() const {
  auto* w = WorldOf(*this);
  // Without a body the answer is false, which does not mean that something is moving.
  return w && !id_.IsNull() && w->IsSleeping(id_);
}

void RigidBody::OnShownChanged(bool shown) {
  PhysicsSystem* sys = PhysicsSystem::Of(engine());
  // A vehicle's chassis is left alone here, because showing or hiding it is up to the owner.
  if (!sys || ownedByVehicle_) return;
  if (shown) {
    sys->ShowBody(gameObject());
  } else {
    sys->HideBody(gameObject());
  }
}

void RigidBody::OnDestroy() {
  // The same ownership rule applies on destruction. id_ is not checked, so DestroyBody is also
  // called for an object whose body was never made.
  if (PhysicsSystem* sys = PhysicsSystem::Of(engine()); sys && !ownedByVehicle_) sys->DestroyBody(gameObject());
}

}  // namespace curb
