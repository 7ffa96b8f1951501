/*
 * Checks that switches thrown on a body from code take hold in the simulation: enabling colliders,
 * sleeping, solver counts and axis locks. Each test builds a fresh world with a floor, drops or
 * rests boxes on it, throws a switch and steps frames. Results are read from the object's
 * position, from the component and from the physics world under the body's id, so a setting that
 * stopped at the component would show.
 */
#include <gtest/gtest.h>

#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/RigidBody.h"
#include "support/TestWorld.h"

namespace curb {
namespace {

// A floor whose top is at y 0, and bodies made in code.
struct BodyWorld : test::TestWorld {
  PhysicsSystem& physics;
  // The base class must be built first with physics switched on, because the reference binds to
  // the system the runtime then holds.
  BodyWorld() : TestWorld([](RuntimeConfig& c) { c.physics = true; }), physics(*runtime->physics()) {
    GameObject* floor = engine.CreateObject("Floor");
    floor->SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->size = {20, 1, 20};
  }
  /// A 1 m box with a body; `foot` adds a second box collider 1 m below it on a child.
  GameObject* Box(glm::vec3 at, bool foot = false) {
    GameObject* o = engine.CreateObject("Box");
    // The box stays hidden until its body and colliders are all attached, then is shown as a
    // whole.
    o->SetShown(false);
    o->SetPosition(at);
    o->AddComponent<RigidBody>();
    o->AddComponent<BoxCollider>();
    if (foot) {
      GameObject* f = engine.CreateObject("Foot", o);
      f->transform().localPosition = {0, -1, 0};
      f->AddComponent<BoxCollider>();
    }
    o->SetShown(true);
    return o;
  }
};

TEST(BodySwitches, ADisabledColliderLetsItsBodyFallThroughAndBackOnItCollides) {
  BodyWorld w;
  GameObject* box = w.Box({0, 0.5f, 0});
  w.Frames(30);
  EXPECT_NEAR(box->position().y, 0.5f, 0.02f);
  auto* collider = box->GetComponent<BoxCollider>();
  collider->SetEnabled(false);
  EXPECT_FALSE(w.physics.world().GetCollisions(box->GetComponent<RigidBody>()->id()));
  // At 60 frames a second this is a third of a second, a free fall of about 0.54 m, so an
  // unsupported box ends well below the 0.2 bound.
  w.Frames(20);
  EXPECT_LT(box->position().y, 0.2f);
  collider->SetEnabled(true);
  EXPECT_TRUE(w.physics.world().GetCollisions(box->GetComponent<RigidBody>()->id()));
  // detectCollisions off wins over an enabled collider, and the collider's switch keeps it off.
  box->GetComponent<RigidBody>()->SetDetectCollisions(false);
  collider->SetEnabled(false);
  collider->SetEnabled(true);
  EXPECT_FALSE(w.physics.world().GetCollisions(box->GetComponent<RigidBody>()->id()));
}

TEST(BodySwitches, DisablingOnePartOfACompoundRebuildsTheBodyWithoutIt) {
  BodyWorld w;
  // The foot's centre lies 1 m lower, at 0.5, so its underside just meets the floor.
  GameObject* box = w.Box({0, 1.5f, 0}, true);
  w.Frames(30);
  EXPECT_NEAR(box->position().y, 1.5f, 0.02f);  // standing on its foot
  box->Find("Foot")->GetComponent<BoxCollider>()->SetEnabled(false);
  w.Frames(90);
  EXPECT_NEAR(box->position().y, 0.5f, 0.02f);  // down on its own box
  // One collider is still enabled, so the body keeps colliding, unlike the single-collider box
  // above.
  EXPECT_TRUE(w.physics.world().GetCollisions(box->GetComponent<RigidBody>()->id()));
}

TEST(BodySwitches, SleepHoldsABodyWhereCodePutItUntilSomethingTouchesIt) {
  BodyWorld w;
  GameObject* box = w.Box({0, 5, 0});
  w.Frames(10);
  auto* rb = box->GetComponent<RigidBody>();
  // The box is already falling after ten frames; sleeping right after the move must hold the new
  // position, which is compared exactly below.
  box->SetPosition({3, 4, 0});
  rb->Sleep();
  EXPECT_TRUE(rb->IsSleeping());
  w.Frames(60);
  EXPECT_EQ(box->position(), glm::vec3(3, 4, 0));
  GameObject* hammer = w.Box({3, 6, 0});  // falls onto it
  w.Frames(150);
  EXPECT_FALSE(rb->IsSleeping());
  EXPECT_LT(box->position().y, 1.0f);
  // Resting on the lower box it would sit near 1.5, and beside it near 0.5; both pass.
  EXPECT_LT(hammer->position().y, 2.0f);
}

TEST(BodySwitches, ABodysSolverCountsAreItsOwn) {
  BodyWorld w;
  GameObject* box = w.Box({0, 0.5f, 0});
  auto* rb = box->GetComponent<RigidBody>();
  rb->SetSolverIterations(1);
  rb->SetSolverVelocityIterations(0);
  EXPECT_EQ(rb->solverIterations, 1);
  // The 0 asked for reads back as 1, the lowest count kept.
  EXPECT_EQ(rb->solverVelocityIterations, 1);
  EXPECT_EQ(w.physics.world().GetSolverIterations(), 10);
  rb->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotationX);
  EXPECT_EQ(rb->constraints(), RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotationX);
  const physics::AxisLock lock = w.physics.world().GetPositionLock(rb->id());
  // Only the y position is locked: freezing rotation about x must not show up as a position lock
  // on x.
  EXPECT_TRUE(!lock.x && lock.y && !lock.z);
}

}  // namespace
}  // namespace curb
