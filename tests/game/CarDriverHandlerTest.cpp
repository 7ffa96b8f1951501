#include <gtest/gtest.h>

#include <cmath>

#include "CodeWorld.h"
#include "game/CarDriverHandler.h"
#include "platform/anim/Animator.h"
#include "platform/vehicle/VehicleController.h"
#include "support/GameWorld.h"

namespace curb {
namespace {

using test::CodeWorld;
using test::GameWorld;

// A car with a driver, a hands rig and a wheel, made in code. The wheel's rest differs from the rig's.
struct DriverRig : CodeWorld {
  GameObject* car;
  GameObject* driver;
  GameObject* rig;
  GameObject* wheel;
  VehicleController* vc = nullptr;
  CarDriverHandler* handler;

  explicit DriverRig(bool withController = true, bool withWheel = true) {
    car = Make("Car");
    car->SetShown(false);
    if (withController) vc = Add<VehicleController>(car);
    rig = Make("Rig", {0, 0.5f, -0.3f}, car);
    wheel = Make("Wheel", {0, 0.5f, -0.3f}, car);
    wheel->transform().localRotation = EulerDegrees({0, 0, 30});
    driver = Make("Driver", {0, 0, 0}, car);
    handler = Add<CarDriverHandler>(driver);
    handler->hands = rig;
    handler->SteeringWheel = withWheel ? wheel : nullptr;
    car->SetShown(true);
    Frames(1);
  }
  float RigZ() const { return rig->transform().localRotation.z; }
  void Steer(float s, int frames) {
    for (int i = 0; i < frames; ++i) {
      if (vc) vc->steerInput = s;
      Frames(1);
    }
  }
};

TEST(CarDriverHandler, InputBeyondTheReleasedBandTurnsHandsAndWheelTogether) {
  struct Case {
    float input;
    int turnSign;  // sign of the hands' quaternion z after a few frames; 0: no turn
  } cases[] = {{0.2f, 0}, {-0.2f, 0}, {0.21f, -1}, {-0.21f, 1}, {1.0f, -1}, {-0.7f, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    DriverRig r;
    const glm::quat wheelRest = r.wheel->transform().localRotation;
    r.Steer(c.input, 3);
    EXPECT_EQ(r.RigZ() > 1e-6f ? 1 : r.RigZ() < -1e-6f ? -1 : 0, c.turnSign);
    // The wheel turned by the same angle about its own axis.
    const glm::quat wheelTurn = glm::inverse(wheelRest) * r.wheel->transform().localRotation;
    EXPECT_NEAR(wheelTurn.z, r.RigZ(), 1e-5f);
    if (c.turnSign != 0) {
      // Per frame: lerp(0, s × Sensitivity × −2, dt × 10) degrees.
      EXPECT_NEAR(r.handler->rotateAmount(), c.input * 5.0f * -2.0f * (10.0f / 60.0f), 1e-4f);
    }
  }
}

TEST(CarDriverHandler, HandsStopAtTheLimitHoldThereAndEaseBackWhenReleased) {
  DriverRig r;
  r.Steer(1.0f, 120);
  const float atLimit = r.RigZ();
  EXPECT_LE(std::abs(atLimit), 0.2f + 0.02f);  // the last turn may cross it by one step
  EXPECT_GE(std::abs(atLimit), 0.2f);
  r.Steer(1.0f, 60);
  EXPECT_FLOAT_EQ(r.RigZ(), atLimit);  // held, not returning
  r.Steer(0.0f, 1);
  EXPECT_LT(std::abs(r.RigZ()), std::abs(atLimit));
  r.Steer(0.1f, 180);
  EXPECT_NEAR(r.RigZ(), 0.0f, 1e-3f);
  // The wheel is back at its own rest, not at the rig's.
  const glm::quat wheelRest = EulerDegrees({0, 0, 30});
  EXPECT_GT(std::abs(glm::dot(r.wheel->transform().localRotation, wheelRest)), 0.9999f);
}

TEST(CarDriverHandler, SteeringTheOtherWayAtTheLimitBringsTheHandsBack) {
  DriverRig r;
  r.Steer(-1.0f, 120);
  const float left = r.RigZ();
  ASSERT_GE(left, 0.2f);
  r.Steer(1.0f, 2);  // a key swap, no frame inside the released band
  EXPECT_LT(r.RigZ(), left);
}

TEST(CarDriverHandler, NoTurnWithoutAControllerOrWhilePausedAndOnlyHandsWithoutAWheel) {
  DriverRig noCar(false);
  noCar.Steer(1.0f, 10);
  EXPECT_FLOAT_EQ(noCar.RigZ(), 0.0f);

  DriverRig paused;
  paused.engine.SetTimeScale(0);
  paused.Steer(1.0f, 10);
  EXPECT_FLOAT_EQ(paused.RigZ(), 0.0f);

  DriverRig noWheel(true, false);
  const glm::quat wheelBefore = noWheel.wheel->transform().localRotation;
  noWheel.Steer(1.0f, 5);
  EXPECT_LT(noWheel.RigZ(), 0.0f);
  EXPECT_EQ(noWheel.wheel->transform().localRotation, wheelBefore);
}

TEST(CarDriverHandler, ResetHandsPutsTheRigBackAtItsRestInsideATurnedCar) {
  DriverRig r;
  r.car->SetRotation(EulerDegrees({0, 90, 0}));
  r.Steer(1.0f, 10);
  r.handler->FncResetHandsRot();
  EXPECT_EQ(r.rig->transform().localRotation, r.handler->startHandsRot());
}

// The real cars: hands on the wheel rim and feet on the pedals, following the rim as the player steers.
TEST(CarDriverHandler, SceneDriversPinHandsAndFeetToTheirTargetsAndFollowTheWheel) {
  GameWorld w;
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 2}}));
  w.Frames(2);
  GameObject& car = w.vehicle().gameObject();
  GameObject* driver = car.Find("Driver");
  ASSERT_NE(driver, nullptr);
  auto* handler = driver->GetComponent<CarDriverHandler>();
  auto* animator = driver->GetComponent<Animator>();
  ASSERT_TRUE(handler && animator && handler->IkActive);
  struct Pin {
    const char* end;
    GameObject* target;
  };
  const Pin pins[] = {{"Torso/RightUpperArm/RightLowerArm/RightHand", handler->IKPoints.RightHand},
                      {"Torso/LeftUpperArm/LeftLowerArm/LeftHand", handler->IKPoints.LeftHand},
                      {"RightUpperLeg/RightLowerLeg/RightFoot", handler->IKPoints.RightFoot},
                      {"LeftUpperLeg/LeftLowerLeg/LeftFoot", handler->IKPoints.LeftFoot}};
  auto expectPinned = [&] {
    for (const Pin& p : pins) {
      GameObject* end = driver->Find(p.end);
      ASSERT_TRUE(end && p.target) << p.end;
      EXPECT_LT(glm::distance(end->position(), p.target->position()), 2e-3f) << p.end;
      EXPECT_GT(std::abs(glm::dot(end->rotation(), p.target->rotation())), 0.9999f) << p.end;
    }
  };
  expectPinned();
  for (int i = 0; i < 30; ++i) {
    w.vehicle().steerInput = 1.0f;
    w.Frames(1);
  }
  EXPECT_LT(handler->hands->transform().localRotation.z, -0.15f);
  expectPinned();

  // Pinning off: all eight weights drop to 0 and the figure keeps its scene pose.
  handler->IkActive = false;
  w.Frames(1);
  for (IkGoal g : {IkGoal::RightHand, IkGoal::LeftHand, IkGoal::RightFoot, IkGoal::LeftFoot}) {
    EXPECT_EQ(animator->GetIKPositionWeight(g), 0.0f);
    EXPECT_EQ(animator->GetIKRotationWeight(g), 0.0f);
  }
  GameObject* hand = driver->Find(pins[0].end);
  EXPECT_GT(glm::distance(hand->position(), pins[0].target->position()), 0.01f);
}

TEST(CarDriverHandler, AMissingTargetGetsFullWeightButNoGoal) {
  GameWorld w;
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 2}}));
  w.Frames(2);
  GameObject* driver = w.vehicle().gameObject().Find("Driver");
  auto* handler = driver->GetComponent<CarDriverHandler>();
  auto* animator = driver->GetComponent<Animator>();
  handler->IKPoints.LeftFoot = nullptr;
  const glm::vec3 goalBefore = animator->GetIKPosition(IkGoal::LeftFoot);
  handler->IKPoints.RightFoot->SetPosition(handler->IKPoints.RightFoot->position() + glm::vec3(0, 0.05f, 0));
  w.Frames(1);
  EXPECT_EQ(animator->GetIKPositionWeight(IkGoal::LeftFoot), 1.0f);
  EXPECT_EQ(animator->GetIKPosition(IkGoal::LeftFoot), goalBefore);
  EXPECT_EQ(animator->GetIKPosition(IkGoal::RightFoot), handler->IKPoints.RightFoot->position());
}

TEST(CarDriverHandler, ADisabledAnimatorLeavesTheLimbsAlone) {
  GameWorld w;
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 2}}));
  w.Frames(2);
  GameObject* driver = w.vehicle().gameObject().Find("Driver");
  auto* handler = driver->GetComponent<CarDriverHandler>();
  driver->GetComponent<Animator>()->SetEnabled(false);
  GameObject* hand = driver->Find("Torso/RightUpperArm/RightLowerArm/RightHand");
  // In the driver's own frame: the car itself may still be settling on its springs.
  auto inDriver = [&] { return glm::vec3(glm::inverse(driver->WorldMatrix()) * glm::vec4(hand->position(), 1)); };
  const glm::vec3 before = inDriver();
  handler->IKPoints.RightHand->transform().localPosition += glm::vec3(0.05f, 0, 0);
  w.Frames(3);
  EXPECT_LT(glm::distance(inDriver(), before), 1e-4f);
}

}  // namespace
}  // namespace curb
