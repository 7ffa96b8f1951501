/*
 * Checks how impact speed in km/h turns into knock volume and camera shake, first through the
 * plain functions, then by driving a car into a wall. The second test runs the whole scene twice,
 * with reduced motion off and on, and expects the same single knock but a shake only in the first
 * run.
 */
#include <gtest/gtest.h>

#include "platform/audio/NullAudioDevice.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/ChaseCamera.h"
#include "platform/vehicle/ImpactFeedback.h"
#include "platform/vehicle/VehicleController.h"
#include "support/TestWorld.h"

namespace curb::test {
namespace {

TEST(ImpactFeedback, HarderHitsKnockLouderAndShakeMore) {
  struct Case {
    float kmh;
    bool felt;
  } cases[] = {{0, false}, {3.9f, false}, {4, true}, {15, true}, {50, true}, {200, true}};
  // The last results carry over from case to case, so the speeds must stay in rising order. The
  // threshold lies above 3.9 and no higher than 4 km/h.
  float lastVolume = 0, lastShake = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kmh);
    EXPECT_EQ(ImpactVolume(c.kmh) > 0, c.felt);
    EXPECT_EQ(ImpactShakeMetres(c.kmh) > 0, c.felt);
    EXPECT_GE(ImpactVolume(c.kmh), lastVolume);
    EXPECT_GE(ImpactShakeMetres(c.kmh), lastShake);
    EXPECT_LE(ImpactVolume(c.kmh), 1.0f);
    EXPECT_LE(ImpactShakeMetres(c.kmh), 0.3f);
    lastVolume = ImpactVolume(c.kmh);
    lastShake = ImpactShakeMetres(c.kmh);
  }
  // Written as "not greater than zero" because comparisons with NaN are false: a zero or a NaN
  // volume passes, a positive one fails.
  EXPECT_FALSE(ImpactVolume(std::nanf("")) > 0);
}

// A car driven into a concrete wall knocks once and shakes the camera (unless the player asked for
// reduced motion: then the knock alone); standing at rest it is silent.
TEST(ImpactFeedback, ACarDrivenIntoAWallKnocksAndShakesTheCamera) {
  for (bool reducedMotion : {false, true}) {
    SCOPED_TRACE(reducedMotion);
    TestWorld w([](RuntimeConfig& c) { c.physics = c.engineSound = true; });
    w.engine.display().reducedMotion = reducedMotion;
    NullAudioDevice* audio = w.runtime->nullAudio();
    ImpactFeedback& feedback = *w.runtime->impactFeedback();
    GameObject* ground = w.engine.CreateObject("Ground");
    ground->SetPosition({0, -0.5f, 0});
    ground->transform().localScale = {200, 1, 200};
    ground->AddComponent<BoxCollider>();
    GameObject* wall = w.engine.CreateObject("Wall");
    wall->SetPosition({0, 1, -25});
    wall->transform().localScale = {20, 2, 1};
    wall->AddComponent<BoxCollider>()->surface = "concrete";
    auto* chase = w.engine.CreateObject("Camera")->AddComponent<ChaseCamera>();
    GameObject* car = w.engine.CreateObject("Car");
    car->SetPosition({0, 1, 0});
    car->AddComponent<RigidBody>();
    auto* vc = car->AddComponent<VehicleController>();
    // The car drops from y = 1 onto ground whose top is at y = 0; neither the landing nor the rest
    // after it may count as a knock.
    w.Frames(60);
    EXPECT_EQ(feedback.knocks(), 0);
    vc->throttleInput = 1;
    // Stops at the first frame that has a knock, so the count of 1 below means one hit was not
    // counted twice within that frame.
    for (int i = 0; i < 240 && feedback.knocks() == 0; ++i) w.Frames(1);
    ASSERT_EQ(feedback.knocks(), 1);
    ASSERT_NE(feedback.channel(), kNoChannel);
    EXPECT_TRUE(audio->IsPlaying(feedback.channel()));
    w.Frames(1);
    EXPECT_EQ(glm::length(chase->shakeOffset()) > 0.0f, !reducedMotion);
  }
}

}  // namespace
}  // namespace curb::test
