#pragma once
// Internal: the state behind PhysicsWorld, shared by its source files.

#include <memory>
#include <string_view>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

#include "platform/physics/BodyRecord.h"
#include "platform/physics/PairTracker.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastCar.h"
#include "platform/physics/SlotPool.h"

namespace curb::physics {

struct VehicleRecord {
  BodyId chassis;
  std::unique_ptr<RaycastCar> car;
};

struct PhysicsWorld::Impl {
  Impl();
  ~Impl();

  /// The live record of `id`, or null after one warning naming `call`.
  BodyRecord* Find(BodyId id, std::string_view call) const;
  VehicleRecord* Find(VehicleId id, std::string_view call) const;
  BodyId IdOf(uint32_t index) const { return {index, bodies.GenerationAt(index)}; }
  BodyId IdOf(const btCollisionObject* object) const { return IdOf(static_cast<uint32_t>(object->getUserIndex())); }
  BodyRecord& RecordOf(const btCollisionObject* object) const {
    return *bodies.AtIndex(static_cast<uint32_t>(object->getUserIndex()));
  }

  // Body plumbing (PhysicsWorldBodies.cpp)
  void AddToWorld(BodyRecord& rec);
  void RemoveFromWorld(uint32_t index, BodyRecord& rec);
  /// Re-enters the body after a change of type or filter; its pairs end.
  void Reinsert(uint32_t index, BodyRecord& rec);
  /// Applies mass, kinematic flag and the derived Bullet flags.
  void ApplyMotionType(BodyRecord& rec);
  void ApplySleep(BodyRecord& rec);
  void Teleport(BodyRecord& rec, const btTransform& centerOfMassTransform);

  // Step phases (PhysicsWorld.cpp)
  void BeginStep();
  void CollectEvents();
  void CollectTriggerPairs();
  void CollectSweptTriggers();
  void CollectContactPairs();
  void AddPair(const btCollisionObject* a, const btCollisionObject* b, bool trigger);

  // Bullet's box-box and other child algorithms of a compound shape test nothing while both bodies
  // are asleep. A trigger overlap holds whether or not anything moves, so the exact overlap test
  // after the step asks for every pair that may collide.
  struct Dispatcher : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    bool overlapQuery = false;  ///< true only inside CollectTriggerPairs' own tests
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
      if (overlapQuery) return a->checkCollideWith(b) && b->checkCollideWith(a);
      return btCollisionDispatcher::needsCollision(a, b);
    }
  };

  btDefaultCollisionConfiguration config;
  Dispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;

  SlotPool<BodyRecord> bodies;
  SlotPool<VehicleRecord> vehicles;
  PairTracker tracker;
  std::vector<TrackedPair> found;
  btAlignedObjectArray<const btCollisionObject*> swept;
  std::vector<PhysicsEvent> events;
  std::vector<PhysicsEvent> pendingEnds;
  uint64_t stepCount = 0;
};

}  // namespace curb::physics
