#pragma once
// Joins scene objects to the physics world: builds a body for each object that has colliders or a
// RigidBody when it is first shown, keeps bodies and objects in step (an object moved by game code
// teleports its body, a simulated body moves its object), and turns the world's pair events into
// trigger and contact notifications after each step, carrying the other object.

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/scene/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace curb {

class Collider;
class RigidBody;

/// A body whose owner reads the world back after each step (a vehicle's wheels and speed); the
/// vehicle layer implements it, so physics never includes what sits above it.
class SteppedBody {
 public:
  virtual void AfterPhysicsStep() = 0;

 protected:
  ~SteppedBody() = default;
};

class PhysicsSystem : public EngineSystem {
 public:
  explicit PhysicsSystem(Engine& engine);
  ~PhysicsSystem() override;

  static PhysicsSystem* Of(Engine& engine) { return engine.FindSystem<PhysicsSystem>(); }
  physics::PhysicsWorld& world() { return *world_; }

  void PhysicsStep(float dt) override;
  void AfterSceneUnload() override;

  /// The object that owns the body of `object`'s colliders (itself, or the nearest RigidBody above it).
  static GameObject& BodyOwner(GameObject& object);
  /// Makes or enables the body of this owner object (called when it or a collider of it is shown).
  void ShowBody(GameObject& owner);
  void HideBody(GameObject& owner);
  void DestroyBody(GameObject& owner);
  /// Gives an owner object the chassis of a vehicle as its body.
  void AdoptVehicleChassis(GameObject& owner, physics::BodyId chassis, SteppedBody* vehicle);
  void ForgetVehicle(GameObject& owner);
  physics::BodyId BodyOf(const GameObject& owner) const;
  /// Moves the owner's body to where game code put the object, now rather than before the next step.
  void PushPose(GameObject& owner);
  /// A collider of this owner was enabled or disabled, or its RigidBody's detectCollisions changed:
  /// the body takes only its enabled colliders, and touches nothing while none is enabled.
  void RefreshColliders(GameObject& owner);

 private:
  struct Entry {
    GameObject* object;
    physics::BodyId body;
    glm::vec3 syncedPosition;
    glm::quat syncedRotation;
    bool dynamic;
    SteppedBody* vehicle = nullptr;
    std::vector<const Collider*> shapeColliders;  // the colliders the body's shapes were made of
    bool asleep = false;                          // at the last sync after a step
    uint64_t syncedStamp = ~uint64_t{0};          // the object's PoseStamp when its pose was last matched
  };
  physics::BodyDef MakeDef(GameObject& owner, uint64_t key, bool& ok, std::vector<const Collider*>& used);
  void RebuildBody(GameObject& owner);
  void SyncBeforeStep();
  void SyncAfterStep();
  void Dispatch();

  Engine& engine_;
  std::unique_ptr<physics::PhysicsWorld> world_;
  std::unordered_map<const GameObject*, uint64_t> keys_;
  std::unordered_map<uint64_t, Entry> entries_;  // by body user data
  std::vector<Entry*> moving_;                   // the dynamic and kinematic ones, in creation order
  uint64_t nextKey_ = 1;
  bool worldUsed_ = false;  ///< a body was made or a step taken since the world was made
};

}  // namespace curb
