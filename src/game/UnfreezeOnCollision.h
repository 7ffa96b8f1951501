#pragma once
// A loose physics prop that sleeps until the player's car touches it. Until then it hangs frozen in
// place without gravity, with the cheapest solver settings, and drops out of collision detection
// while no camera sees it; touched by a "Player" object it falls and tumbles. Enabling it again after
// that puts it back where it stood, frozen.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/Component.h"

namespace curb {

class Collider;
class ComponentRegistry;
class MeshRenderer;
class RigidBody;

class UnfreezeOnCollision : public Component {
 public:
  void OnCreate() override;
  /// Enabled (shown), also right after creation.
  void OnShownChanged(bool shown) override;
  void OnContactBegin(GameObject& other) override;
  void OnBecameVisible() override;
  void OnBecameInvisible() override;

  /// Freezes the prop again; `InitCall` at creation sets the solver counts, otherwise the prop goes
  /// back to its spawn pose. Does nothing for a prop that was never set free, except at creation.
  void ResetObj(bool InitCall);
  /// Switch the prop's renderer off or on.
  void Hide();
  void Show();

  bool hasTriggered() const { return HasTriggered; }
  glm::vec3 spawnPosition() const { return SpawnPosition; }
  glm::quat spawnRotation() const { return SpawnRotation; }

  static void Register(ComponentRegistry& registry);

 private:
  RigidBody* SelfRigidbody = nullptr;
  MeshRenderer* SelfRenderer = nullptr;
  Collider* SelfCollider = nullptr;
  glm::vec3 SpawnPosition{0.0f};
  glm::quat SpawnRotation{1.0f, 0.0f, 0.0f, 0.0f};
  bool HasTriggered = false;
};

}  // namespace curb
