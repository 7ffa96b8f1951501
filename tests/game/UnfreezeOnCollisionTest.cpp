/*
 * Tests props that hang frozen in the air until a player hits them, and the manager that lists
 * them and switches their renderers. PropWorld builds a floor and one crate in code; a test then
 * sends a Ram into the crate or calls the visibility callbacks by hand, steps frames, and checks
 * both the component's flags and the physics world's own state. A frame is one 1/60 s step, so the
 * frame counts are travel times. The last two tests load the gameplay scene instead and check its
 * own props.
 */
#include <gtest/gtest.h>

#include "CodeWorld.h"
#include "game/UnfreezeManager.h"
#include "game/UnfreezeOnCollision.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehicle/VehicleController.h"
#include "support/GameWorld.h"

namespace curb {
namespace {

using test::CodeWorld;
using test::GameWorld;

// A crate hanging 1.5 m over a floor, and something that can be sent into it from the side.
struct PropWorld : CodeWorld {
  // Bound once the CodeWorld base is built and before the constructor's body runs, so the runtime
  // must already have its physics by then; the config callback below switches it on.
  PhysicsSystem& physics = *runtime->physics();
  GameObject* prop;
  UnfreezeOnCollision* unfreeze;
  RigidBody* body;
  const glm::vec3 spawn{0, 2, 0};

  PropWorld() : CodeWorld([](RuntimeConfig& c) { c.physics = true; }) {
    // The slab is 1 m thick about y = -0.5, which puts its top at y = 0.
    GameObject* floor = Make("Floor", {0, -0.5f, 0});
    Add<BoxCollider>(floor)->size = {40, 1, 40};
    prop = MakeProp("Crate", spawn);
    unfreeze = prop->GetComponent<UnfreezeOnCollision>();
    body = prop->GetComponent<RigidBody>();
  }
  // The object stays hidden while it is put together, so that the body, collider, renderer and
  // unfreeze component come up together, with the mass already set, when it is shown.
  GameObject* MakeProp(const std::string& name, glm::vec3 at, GameObject* parent = nullptr) {
    GameObject* o = Make(name, at, parent);
    o->SetShown(false);
    Add<RigidBody>(o)->mass = 20;
    Add<BoxCollider>(o);
    Add<MeshRenderer>(o);
    Add<UnfreezeOnCollision>(o);
    o->SetShown(true);
    return o;
  }
  /// A weightless box flying at the crate along +x.
  GameObject* Ram(const std::string& tag, float fromX = -3.0f) {
    // Starts level with the crate's centre. At 6 m/s the default 3 m gap between the centres takes
    // 0.5 s, or 30 frames, and the boxes touch sooner than that.
    GameObject* o = Make("Ram", {fromX, spawn.y, 0});
    o->SetShown(false);
    o->SetTag(tag);
    auto* rb = Add<RigidBody>(o);
    rb->useGravity = false;
    rb->canSleep = false;
    rb->mass = 200;
    Add<BoxCollider>(o);
    o->SetShown(true);
    // Set only after the object is shown, since the body is made at that point.
    rb->SetVelocity({6, 0, 0});
    return o;
  }
  physics::PhysicsWorld& world() { return physics.world(); }
  // True only if the physics world and the component agree: all six axes locked and gravity off in
  // both. A prop that changed one side without the other fails here.
  bool Frozen() {
    const auto lock = world().GetPositionLock(body->id());
    const auto turn = world().GetRotationLock(body->id());
    return lock.x && lock.y && lock.z && turn.x && turn.y && turn.z && !world().GetUseGravity(body->id()) &&
           body->constraints() == RigidbodyConstraints::FreezeAll && !body->useGravity;
  }
};

TEST(UnfreezeOnCollision, APropHangsFrozenAndAsleepWithTheCheapestSolver) {
  PropWorld w;
  EXPECT_TRUE(w.Frozen());
  EXPECT_TRUE(w.body->IsSleeping());
  EXPECT_EQ(w.body->solverIterations, 1);
  EXPECT_EQ(w.body->solverVelocityIterations, 1);
  EXPECT_EQ(w.world().GetSolverIterations(), 10);  // the world's own count is not the prop's
  w.Frames(120);
  EXPECT_EQ(w.prop->position(), w.spawn);
  EXPECT_FALSE(w.unfreeze->hasTriggered());
}

TEST(UnfreezeOnCollision, OnlyAPlayerSetsItFreeThenItFalls) {
  struct Case {
    const char* tag;
    bool freed;
  } cases[] = {{"Untagged", false}, {"Coin", false}, {"Player", true}};
  // Each tag gets a world of its own, because a crate that was once set free would spoil the next
  // case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    PropWorld w;
    w.Ram(c.tag);
    // 2.5 s: at most half a second for the ram to arrive, and the rest for a freed crate to drop
    // 1.5 m and come to rest.
    w.Frames(150);
    EXPECT_EQ(w.unfreeze->hasTriggered(), c.freed);
    if (c.freed) {
      EXPECT_EQ(w.body->constraints(), RigidbodyConstraints::None);
      EXPECT_TRUE(w.world().GetUseGravity(w.body->id()));
      EXPECT_TRUE(w.world().GetInterpolate(w.body->id()));
      EXPECT_LT(w.prop->position().y, 1.0f);  // down on the floor
    } else {
      EXPECT_TRUE(w.Frozen());
      // A 200 kg ram has hit the 20 kg crate by now, so this shows that the locks hold against a
      // real push.
      EXPECT_LT(glm::distance(w.prop->position(), w.spawn), 1e-4f);
    }
  }
}

TEST(UnfreezeOnCollision, UnseenItLeavesCollisionSeenAgainItCanBeHit) {
  PropWorld w;
  w.unfreeze->OnBecameInvisible();
  EXPECT_TRUE(w.body->isKinematic);
  EXPECT_TRUE(w.world().IsKinematic(w.body->id()));
  EXPECT_FALSE(w.world().GetCollisions(w.body->id()));
  EXPECT_FALSE(w.prop->GetComponent<BoxCollider>()->enabled());
  GameObject* ram = w.Ram("Player");
  // 1.5 s at 6 m/s is 9 m, from x = -3 to about 6. A ram stopped by the crate would still be short
  // of x = 0.
  w.Frames(90);
  EXPECT_FALSE(w.unfreeze->hasTriggered());  // passed straight through
  EXPECT_GT(ram->position().x, 2.0f);
  EXPECT_EQ(w.prop->position(), w.spawn);

  w.unfreeze->OnBecameVisible();
  EXPECT_FALSE(w.world().IsKinematic(w.body->id()));
  EXPECT_TRUE(w.world().GetCollisions(w.body->id()));
  EXPECT_TRUE(w.prop->GetComponent<BoxCollider>()->enabled());
  // A second ram is needed, as the first is already beyond the crate and flying away from it.
  w.Ram("Player");
  w.Frames(60);
  EXPECT_TRUE(w.unfreeze->hasTriggered());
}

TEST(UnfreezeOnCollision, AFreedPropShownAgainStandsFrozenAtItsSpawnPose) {
  PropWorld w;
  GameObject* ram = w.Ram("Player");
  w.Frames(150);
  ASSERT_TRUE(w.unfreeze->hasTriggered());
  // The crate has to have left its spawn point, or the reset checked below would pass without
  // doing anything.
  ASSERT_GT(glm::distance(w.prop->position(), w.spawn), 0.5f);
  w.engine.Destroy(ram);  // it stopped dead against the frozen crate, right beside the spawn point
  w.prop->SetShown(false);
  w.Frames(1);
  w.prop->SetShown(true);
  // Checked before another frame runs: showing the prop must itself restore the pose, the locks
  // and the sleep.
  EXPECT_FALSE(w.unfreeze->hasTriggered());
  EXPECT_EQ(w.prop->position(), w.spawn);
  EXPECT_EQ(w.prop->rotation(), w.unfreeze->spawnRotation());
  EXPECT_TRUE(w.Frozen());
  EXPECT_TRUE(w.body->IsSleeping());
  w.Frames(60);
  EXPECT_LT(glm::distance(w.prop->position(), w.spawn), 1e-4f);
}

TEST(UnfreezeOnCollision, AFreedPropOnlySwitchesInterpolationWithItsVisibility) {
  PropWorld w;
  w.Ram("Player");
  // Half a second is just enough for the ram to hit, so the crate has been freed only moments ago.
  w.Frames(30);
  ASSERT_TRUE(w.unfreeze->hasTriggered());
  w.unfreeze->OnBecameInvisible();
  EXPECT_FALSE(w.world().GetInterpolate(w.body->id()));
  // Unlike a frozen prop, a freed one keeps colliding and stays dynamic while unseen.
  EXPECT_TRUE(w.world().GetCollisions(w.body->id()));
  EXPECT_FALSE(w.world().IsKinematic(w.body->id()));
  w.unfreeze->OnBecameVisible();
  EXPECT_TRUE(w.world().GetInterpolate(w.body->id()));
}

TEST(UnfreezeManager, PopulatesInHierarchyOrderAndSwitchesEveryRenderer) {
  PropWorld w;
  GameObject* group = w.Make("Props");
  auto* manager = w.Add<UnfreezeManager>(group);
  EXPECT_EQ(UnfreezeManager::Instance, manager);
  // B sits one level deeper, between A and D. A depth-first walk gives A, B, D, where a
  // level-by-level walk would give A, D, B.
  GameObject* a = w.MakeProp("A", {5, 2, 0}, group);
  GameObject* shelf = w.Make("Shelf", {}, group);
  GameObject* b = w.MakeProp("B", {6, 2, 0}, shelf);
  GameObject* hidden = w.Make("Hidden", {}, group);
  w.MakeProp("C", {7, 2, 0}, hidden);
  // C is not hidden itself, only its parent is, and that is enough to keep it off the list.
  hidden->SetShown(false);
  GameObject* d = w.MakeProp("D", {8, 2, 0}, group);
  manager->PopulateList();
  std::vector<UnfreezeOnCollision*> expected;
  for (GameObject* o : {a, b, d}) expected.push_back(o->GetComponent<UnfreezeOnCollision>());
  EXPECT_EQ(manager->UnfreezeRigidbodies, expected);

  // One renderer starts switched off, so hiding that merely toggled each renderer would turn this
  // one on and fail.
  b->GetComponent<MeshRenderer>()->SetEnabled(false);
  manager->HideAllPhysicalObjects();
  for (GameObject* o : {a, b, d}) EXPECT_FALSE(o->GetComponent<MeshRenderer>()->enabled());
  manager->HideAllPhysicalObjects();  // already off: stays off
  EXPECT_FALSE(a->GetComponent<MeshRenderer>()->enabled());
  manager->ShowAllPhysicalObjects();
  for (GameObject* o : {a, b, d}) EXPECT_TRUE(o->GetComponent<MeshRenderer>()->enabled());
  EXPECT_TRUE(w.prop->GetComponent<MeshRenderer>()->enabled());  // not in this manager's list
}

// The lists written into the scene by the level tool are what the command finds at run time.
TEST(UnfreezeManager, SceneListsMatchTheCommandAndTheirPropsSleep) {
  for (int mode : {0, 2}) {
    SCOPED_TRACE(mode);
    GameWorld w;
    ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", mode}}));
    w.Frames(2);
    UnfreezeManager* manager = UnfreezeManager::Instance;
    ASSERT_NE(manager, nullptr);
    ASSERT_FALSE(manager->UnfreezeRigidbodies.empty());
    // A copy, not a reference: PopulateList refills the same vector, and a reference would be
    // compared with itself.
    const auto fromScene = manager->UnfreezeRigidbodies;
    manager->PopulateList();
    EXPECT_EQ(manager->UnfreezeRigidbodies, fromScene);
    for (UnfreezeOnCollision* p : fromScene) {
      auto* rb = p->gameObject().GetComponent<RigidBody>();
      EXPECT_TRUE(rb->IsSleeping()) << p->gameObject().path();
      EXPECT_EQ(rb->constraints(), RigidbodyConstraints::FreezeAll);
    }
  }
}

}  // namespace
}  // namespace curb

namespace curb {
namespace {

// End to end: the player's car driven into a parking level's crate sets it free; its neighbour sleeps on.
TEST(UnfreezeOnCollision, TheCarKnocksASceneCrateFree) {
  test::GameWorld w;
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 0}}));
  w.Frames(5);
  GameObject* props = w.engine.Find("/Modes/ParkingMode/ParkingLevel0/SleepingProps");
  ASSERT_NE(props, nullptr);
  GameObject* crate = props->Find("Crate2A");
  GameObject* other = props->Find("Crate3A");
  ASSERT_TRUE(crate && other);
  const glm::vec3 c = crate->position();
  // The identity rotation faces the car along -z, so from 7 m away on the +z side it heads
  // straight for the crate.
  w.vehicle().Teleport({c.x, 0.9f, c.z + 7}, glm::quat(1, 0, 0, 0), false);
  // Four seconds of full throttle, stepped one frame at a time.
  for (int i = 0; i < 240; ++i) {
    w.vehicle().throttleInput = 1.0f;
    w.Frames(1);
  }
  EXPECT_TRUE(crate->GetComponent<UnfreezeOnCollision>()->hasTriggered());
  EXPECT_GT(glm::distance(crate->position(), c), 0.5f);
  // Being hit frees only the crate that was touched, not the rest of its group.
  EXPECT_FALSE(other->GetComponent<UnfreezeOnCollision>()->hasTriggered());
}

}  // namespace
}  // namespace curb
