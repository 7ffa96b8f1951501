/*
 * Drives a prop between frozen and loose with one flag, HasTriggered. Creation caches the
 * neighbouring components and the spawn pose, then freezes the body; a contact with a "Player"
 * object sets the flag and frees it; being shown again clears the flag and restores the pose. The
 * visibility callbacks read the flag to decide how much of the physics to switch.
 */
#include "game/UnfreezeOnCollision.h"

#include "platform/core/Log.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/ComponentRegistry.h"

namespace curb {

void UnfreezeOnCollision::OnCreate() {
  SelfRigidbody = gameObject().GetComponent<RigidBody>();
  SelfRenderer = gameObject().GetComponent<MeshRenderer>();
  SelfCollider = gameObject().GetComponent<Collider>();
  SpawnPosition = gameObject().position();
  SpawnRotation = gameObject().rotation();
  if (!SelfRigidbody)
    Log::Warning("UnfreezeOnCollision: " + gameObject().path() + " has no RigidBody; it stays as it is");
  ResetObj(true);
}

void UnfreezeOnCollision::OnShownChanged(bool shown) {
  if (shown) ResetObj(false);
}

// The flag is cleared before the body check, and a prop that was never freed returns early, so
// showing it again costs nothing.
void UnfreezeOnCollision::ResetObj(bool InitCall) {
  if (!HasTriggered && !InitCall) return;
  HasTriggered = false;
  if (!SelfRigidbody) return;
  SelfRigidbody->SetUseGravity(false);
  SelfRigidbody->SetConstraints(RigidbodyConstraints::FreezeAll);
  if (InitCall) {
    SelfRigidbody->SetSolverIterations(1);
    SelfRigidbody->SetSolverVelocityIterations(1);
  } else {
    // Needed just for later resets: at creation the spawn pose has this moment been read from the
    // object.
    gameObject().SetPosition(SpawnPosition);
    gameObject().SetRotation(SpawnRotation);
  }
  SelfRigidbody->Sleep();
}

void UnfreezeOnCollision::OnContactBegin(GameObject& other) {
  // Once the flag is set, further contacts change nothing.
  if (HasTriggered || !other.CompareTag("Player") || !SelfRigidbody) return;
  SelfRigidbody->SetConstraints(RigidbodyConstraints::None);
  SelfRigidbody->SetInterpolate(true);
  SelfRigidbody->SetUseGravity(true);
  HasTriggered = true;
}

void UnfreezeOnCollision::OnBecameVisible() {
  if (!SelfRigidbody) return;
  // A freed prop keeps simulating out of view and loses only interpolation; an untouched one
  // becomes kinematic and stops colliding until seen.
  if (HasTriggered) {
    SelfRigidbody->SetInterpolate(true);
    return;
  }
  SelfRigidbody->SetDetectCollisions(true);
  if (SelfCollider) SelfCollider->SetEnabled(true);
  SelfRigidbody->SetKinematic(false);
}

void UnfreezeOnCollision::OnBecameInvisible() {
  if (!SelfRigidbody) return;
  if (HasTriggered) {
    SelfRigidbody->SetInterpolate(false);
    return;
  }
  SelfRigidbody->SetDetectCollisions(false);
  if (SelfCollider) SelfCollider->SetEnabled(false);
  SelfRigidbody->SetKinematic(true);
}

void UnfreezeOnCollision::Hide() {
  // Only drawing changes here; body and collider stay as they are.
  if (SelfRenderer && SelfRenderer->enabled()) SelfRenderer->SetEnabled(false);
}

void UnfreezeOnCollision::Show() {
  if (SelfRenderer && !SelfRenderer->enabled()) SelfRenderer->SetEnabled(true);
}

void UnfreezeOnCollision::Register(ComponentRegistry& registry) {
  registry.Register<UnfreezeOnCollision>("UnfreezeOnCollision")
      .Op("Hide", &UnfreezeOnCollision::Hide)
      .Op("Show", &UnfreezeOnCollision::Show);
}

}  // namespace curb
