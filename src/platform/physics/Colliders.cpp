#include "platform/physics/Colliders.h"

#include "platform/scene/Engine.h"
#include "platform/physics/PhysicsSystem.h"

namespace curb {

void Collider::OnShownChanged(bool shown) {
  PhysicsSystem* sys = PhysicsSystem::Of(engine());
  if (!sys) return;
  GameObject& owner = PhysicsSystem::BodyOwner(gameObject());
  // A collider below a body is part of that body's shape; it comes and goes with the owner.
  if (&owner != &gameObject()) return;
  if (shown) {
    sys->ShowBody(owner);
  } else {
    sys->HideBody(owner);
  }
}

void Collider::OnEnabledChanged(bool) {
  if (PhysicsSystem* sys = PhysicsSystem::Of(engine())) sys->RefreshColliders(PhysicsSystem::BodyOwner(gameObject()));
}

void Collider::OnDestroy() {
  if (PhysicsSystem* sys = PhysicsSystem::Of(engine())) {
    GameObject& owner = PhysicsSystem::BodyOwner(gameObject());
    if (&owner == &gameObject()) sys->DestroyBody(owner);
  }
}

}  // namespace curb
