#include <cmath>

#include <gtest/gtest.h>

#include "CodeWorld.h"
#include "game/BoostPad.h"
#include "game/MovingBarrier.h"
#include "game/Seesaw.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/VehicleController.h"

namespace curb {
namespace {

using test::CodeWorld;

// A floor, and the stunt pieces and cars made on it in code.
struct KitWorld : CodeWorld {
  KitWorld() : CodeWorld([](RuntimeConfig& c) { c.physics = true; }) {
    GameObject* floor = Make("Floor", {0, -0.5f, 0});
    floor->SetShown(false);  // its body is made when it is shown
    Add<BoxCollider>(floor)->size = {200, 1, 200};
    floor->SetShown(true);
  }
  // A car resting at `at`, facing −z (its forward).
  VehicleController* Car(glm::vec3 at) {
    GameObject* o = Make("Car", at);
    o->SetShown(false);
    o->SetTag("Player");
    Add<RigidBody>(o)->mass = 1200;
    auto* vc = Add<VehicleController>(o);
    o->SetShown(true);
    return vc;
  }
  // A barrier pivoting at `at`: a 4 m arm along +x on a kinematic body.
  MovingBarrier* Barrier(glm::vec3 at, int mode, float period, float amplitude = 0) {
    GameObject* pivot = Make("Barrier", at);
    pivot->SetShown(false);
    auto* rb = Add<RigidBody>(pivot);
    rb->isKinematic = true;
    GameObject* arm = Make("Arm", {2, 0, 0}, pivot);
    Add<BoxCollider>(arm)->size = {4, 0.5f, 0.5f};
    auto* b = Add<MovingBarrier>(pivot);
    b->mode = mode;
    b->period = period;
    b->amplitude = amplitude;
    pivot->SetShown(true);
    return b;
  }
  float SpeedAlongForward(VehicleController* car) const {
    return -car->body()->velocity().z * 3.6f;
  }
};

TEST(StuntKit, ABarrierKeepsItsPeriodStepByStep) {
  struct Case {
    int mode;
    float amplitude;
    int steps;
    float degrees;  // wrapped to (-180, 180]
  } cases[] = {
      {MovingBarrier::Spin, 0, 30, 90},   {MovingBarrier::Spin, 0, 60, 180},  {MovingBarrier::Spin, 0, 90, -90},
      {MovingBarrier::Spin, 0, 600, 0},   {MovingBarrier::Swing, 40, 30, 40}, {MovingBarrier::Swing, 40, 60, 0},
      {MovingBarrier::Swing, 40, 90, -40}, {MovingBarrier::Swing, 40, 1230, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " after " << c.steps << " steps");
    KitWorld w;
    MovingBarrier* b = w.Barrier({0, 3, 0}, c.mode, 2.0f, c.amplitude);
    w.Frames(c.steps);  // one step a frame, the first in the frame it starts
    float got = b->angle();
    if (std::abs(std::abs(c.degrees) - 180) < 1 && std::abs(std::abs(got) - 180) < 1) got = c.degrees;
    EXPECT_NEAR(got, c.degrees, 0.5f);
    // It stays on its pivot.
    EXPECT_LT(glm::distance(b->gameObject().position(), glm::vec3(0, 3, 0)), 1e-4f);
  }
}

TEST(StuntKit, ASwingingBarrierShovesWhatStandsInItsWay) {
  KitWorld w;
  // The arm sweeps from +x toward −z; a box stands in the sweep.
  w.Barrier({0, 0.6f, 0}, MovingBarrier::Spin, 4.0f);
  GameObject* box = w.Make("Box", {1.5f, 0.5f, -2.0f});
  box->SetShown(false);
  w.Add<RigidBody>(box)->mass = 50;
  w.Add<BoxCollider>(box);
  box->SetShown(true);
  w.Frames(90);
  EXPECT_GT(glm::distance(box->position(), glm::vec3(1.5f, 0.5f, -2.0f)), 0.5f);
}

TEST(StuntKit, ABarrierWithoutAPeriodStaysStill) {
  KitWorld w;
  MovingBarrier* b = w.Barrier({0, 3, 0}, MovingBarrier::Spin, 0.0f);
  w.Frames(60);
  EXPECT_NEAR(b->angle(), 0.0f, 1e-4f);
}

TEST(StuntKit, ASeesawTipsUnderACarAndStopsAtItsGreatestTilt) {
  KitWorld w;
  // An 8 m plank along z on a pivot 2 m up, free about x.
  GameObject* plank = w.Make("Plank", {0, 2.0f, 0});
  plank->SetShown(false);
  auto* rb = w.Add<RigidBody>(plank);
  rb->mass = 300;
  rb->canSleep = false;
  w.Add<BoxCollider>(plank)->size = {3, 0.3f, 8};
  auto* seesaw = w.Add<Seesaw>(plank);
  seesaw->maxTiltDegrees = 10;
  plank->SetShown(true);
  w.Frames(60);
  EXPECT_NEAR(seesaw->tiltDegrees(), 0.0f, 0.1f);  // balanced, it stays level

  // A car set down on the +z end tips that end down: about x, by the right-hand rule, positive.
  VehicleController* car = w.Car({0, 3.4f, 2.2f});
  w.Frames(180);
  EXPECT_GT(seesaw->tiltDegrees(), 9.0f);
  EXPECT_LT(seesaw->tiltDegrees(), 11.0f);
  EXPECT_LT(glm::distance(plank->position(), glm::vec3(0, 2.0f, 0)), 1e-3f);  // held on its pivot
  EXPECT_GT(car->gameObject().position().y, 1.5f);                            // riding the plank, not off it
}

TEST(StuntKit, ABoostPadAddsSpeedUpToItsCeiling) {
  BoostPad pad;
  pad.speedGainKmh = 30;
  pad.maxSpeedKmh = 130;
  struct Case {
    float in, out;
  } cases[] = {{0, 30}, {40, 70}, {110, 130}, {130, 130}, {150, 150}, {-20, 10}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(pad.SpeedAfter(c.in), c.out) << c.in;
}

TEST(StuntKit, ACarRollingOverABoostPadLeavesItFaster) {
  KitWorld w;
  VehicleController* car = w.Car({0, 0.8f, 0});
  GameObject* pad = w.Make("Boost", {0, 1.0f, -12});
  pad->SetShown(false);
  auto* trigger = w.Add<BoxCollider>(pad);
  trigger->size = {4, 2, 3};  // tall enough for the body: the wheels are rays
  trigger->isTrigger = true;
  w.Add<BoostPad>(pad)->speedGainKmh = 30;
  pad->SetShown(true);
  w.Frames(30);  // settle on the wheels
  car->body()->SetVelocity({0, 0, -40 / 3.6f});
  w.Frames(10);
  const float before = w.SpeedAlongForward(car);
  w.Frames(90);  // over the pad
  EXPECT_GT(car->gameObject().position().z, -100.0f);
  EXPECT_GT(w.SpeedAlongForward(car), before + 20.0f);
}

}  // namespace
}  // namespace curb
