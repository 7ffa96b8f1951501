#include <gtest/gtest.h>

#include <cmath>

#include "CodeWorld.h"
#include "game/ArrowScript.h"
#include "game/LifeTime.h"
#include "game/LookAt.h"
#include "game/RotatorY.h"
#include "game/RotatorZ.h"
#include "game/UpDown.h"
#include "platform/vehicle/VehicleController.h"
#include "support/GameWorld.h"

namespace curb {
namespace {

using test::CodeWorld;
using test::GameWorld;

// Signed angle in degrees of a rotation about a unit axis (the rotation must be about that axis).
float DegreesAbout(glm::quat q, glm::vec3 axis) {
  return glm::degrees(2.0f * std::atan2(glm::dot(glm::vec3(q.x, q.y, q.z), axis), q.w));
}

TEST(Rotators, SpinAboutTheirOwnAxisInScaledTime) {
  struct Case {
    bool aboutY;
    float velocity;
    float timeScale;
    float degreesAfterHalfASecond;
  } cases[] = {{true, 100, 1, 50}, {true, -100, 1, -50}, {false, 100, 1, 50}, {false, 60, 0.5f, 15},
               {true, 100, 0, 0}, {false, -100, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.aboutY << " " << c.velocity << " " << c.timeScale);
    CodeWorld w;
    GameObject* o = w.Make("Spinner");
    // A tilted start shows the spin is about the object's own axis, not the world's.
    const glm::quat start = EulerDegrees({90, 0, 0});
    o->transform().localRotation = start;
    if (c.aboutY) {
      w.Add<RotatorY>(o)->rotationVelocityY = c.velocity;
    } else {
      w.Add<RotatorZ>(o)->rotationVelocityZ = c.velocity;
    }
    w.engine.SetTimeScale(c.timeScale);
    w.Frames(30);
    const glm::quat spin = glm::inverse(start) * o->transform().localRotation;
    EXPECT_NEAR(DegreesAbout(spin, c.aboutY ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1)), c.degreesAfterHalfASecond,
                1e-2f);
  }
}

struct Bobber : CodeWorld {
  GameObject* o;
  UpDown* bob;
  Bobber(float minY, float maxY, float velocity) {
    o = Make("Coin", {3, 7, -2});
    bob = Add<UpDown>(o);
    bob->minY = minY;
    bob->maxY = maxY;
    bob->velocity = velocity;
  }
};

TEST(UpDown, BobsBetweenItsHeightsStartingMidwayGoingUp) {
  Bobber b(1, 3, 100);  // one cycle in 3.6 s
  float lowest = 1e9f, highest = -1e9f;
  b.Frames(1);
  EXPECT_GT(b.o->position().y, 2.0f);
  EXPECT_LT(b.o->position().y, 2.1f);
  for (int i = 0; i < 216; ++i) {
    b.Frames(1);
    lowest = std::min(lowest, b.o->position().y);
    highest = std::max(highest, b.o->position().y);
    EXPECT_EQ(b.o->position().x, 3.0f);
    EXPECT_EQ(b.o->position().z, -2.0f);
  }
  EXPECT_NEAR(lowest, 1.0f, 1e-3f);
  EXPECT_NEAR(highest, 3.0f, 1e-3f);
  const float before = b.o->position().y;
  b.engine.SetTimeScale(0);
  b.Frames(20);
  EXPECT_EQ(b.o->position().y, before);
}

TEST(UpDown, EqualHeightsStayPutAndALongFramePastTheCycleRestartsAtTheMiddle) {
  Bobber flat(4, 4, 100);
  flat.Frames(50);
  EXPECT_FLOAT_EQ(flat.o->position().y, 4.0f);

  Bobber fast(0, 2, 1400);  // 0.25 s (the longest frame) carries the phase to 350 degrees
  fast.Frames(1, 0.25);
  EXPECT_NEAR(fast.bob->phase(), glm::radians(350.0f), 1e-4f);
  fast.Frames(1, 0.25);  // past 2π: back to 0, the middle height, not 340 degrees
  EXPECT_EQ(fast.bob->phase(), 0.0f);
  EXPECT_FLOAT_EQ(fast.o->position().y, 1.0f);
}

TEST(Pointing, ArrowAndLookAtTurnTheirForwardAxisToTheTargetOrKeepTheirTurn) {
  CodeWorld w;
  GameObject* target = w.Make("Goal", {10, 4, -10});
  GameObject* arrowObject = w.Make("Arrow", {0, 2, 0});
  auto* arrow = w.Add<ArrowScript>(arrowObject);
  arrow->targetPosition = target;
  GameObject* face = w.Make("Face", {5, 0, 5});
  w.Add<LookAt>(face)->lookAt = target;
  GameObject* idleArrow = w.Make("IdleArrow");
  w.Add<ArrowScript>(idleArrow);
  GameObject* idleFace = w.Make("IdleFace");
  w.Add<LookAt>(idleFace);
  const glm::quat tilt = EulerDegrees({10, 20, 30});
  idleArrow->SetRotation(tilt);
  idleFace->SetRotation(tilt);
  EXPECT_EQ(ArrowScript::instance, idleArrow->GetComponent<ArrowScript>());  // the one created last
  w.Frames(1);
  for (GameObject* o : {arrowObject, face}) {
    const glm::vec3 want = glm::normalize(target->position() - o->position());
    EXPECT_GT(glm::dot(o->forward(), want), 0.9999f) << o->name();
    EXPECT_NEAR(glm::dot(o->right(), glm::vec3(0, 1, 0)), 0.0f, 1e-5f) << o->name();  // no roll
  }
  EXPECT_EQ(idleArrow->rotation(), tilt);
  EXPECT_EQ(idleFace->rotation(), tilt);

  // The target destroyed in play: both keep the turn they had.
  const glm::quat arrowTurn = arrowObject->rotation(), faceTurn = face->rotation();
  w.engine.Destroy(target);
  w.Frames(2);
  EXPECT_EQ(arrow->targetPosition, nullptr);
  EXPECT_EQ(arrowObject->rotation(), arrowTurn);
  EXPECT_EQ(face->rotation(), faceTurn);
}

TEST(LifeTime, RemovesItsObjectAfterItsTimeEvenWhileHidden) {
  CodeWorld w;
  GameObject* spark = w.Make("Spark");
  w.Add<LifeTime>(spark)->lifeTime = 1.0f;
  GameObject* flash = w.Make("Flash");
  w.Add<LifeTime>(flash)->lifeTime = 0.0f;
  w.Frames(1);
  EXPECT_FALSE(w.engine.IsLive(flash));  // gone within the frame it started
  ASSERT_TRUE(w.engine.IsLive(spark));
  spark->SetShown(false);
  w.Frames(55);
  ASSERT_TRUE(w.engine.IsLive(spark));
  w.Frames(6);
  EXPECT_FALSE(w.engine.IsLive(spark));
}

// The scene's coins spin and bob about where they were placed, and each level's arrow rides above the car
// and points at its goal.
TEST(DecorativeMotion, SceneCoinsSpinAndBobAndTheParkingArrowPointsAtTheBay) {
  GameWorld w;
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 0}, {"ParkingLevel", 1}}));
  w.Frames(2);
  GameObject* level = w.engine.Find("/Modes/ParkingMode/ParkingLevel1");
  ASSERT_TRUE(level && level->shown());
  GameObject* coin = level->Find("Coin0");
  ASSERT_TRUE(coin && coin->GetComponent<RotatorZ>() && coin->GetComponent<UpDown>());
  const auto* bob = coin->GetComponent<UpDown>();
  const glm::quat before = coin->rotation();
  const float mid = (bob->minY + bob->maxY) * 0.5f;
  w.Frames(30);
  EXPECT_LT(std::abs(glm::dot(coin->rotation(), before)), 0.999f);
  EXPECT_GT(coin->position().y, mid);
  // A coin stood on its edge spins about the vertical: its face normal stays level.
  EXPECT_NEAR(coin->up().y, 0.0f, 1e-4f);

  ASSERT_EQ(ArrowScript::instance, level->Find("Arrow")->GetComponent<ArrowScript>());
  GameObject* goal = ArrowScript::instance->targetPosition;
  ASSERT_EQ(goal, level->Find("LevelComplete"));
  GameObject& arrow = ArrowScript::instance->gameObject();
  const glm::vec3 car = w.vehicle().gameObject().position();
  EXPECT_LT(glm::distance(arrow.position(), car + glm::vec3(0, 1.6f, 0)), 1.0f);  // above the bonnet
  glm::vec3 to = goal->position() - arrow.position();
  to.y = 0;
  EXPECT_GT(glm::dot(arrow.forward(), glm::normalize(to)), 0.9999f);
}

}  // namespace
}  // namespace curb
