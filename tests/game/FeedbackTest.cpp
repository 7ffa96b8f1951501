// What the player is told, on the real gameplay scene: a lost heart flashes with a sound and a
// rumble, the end panels give the result and the reason, and the coin counter stays up over them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/MyCarScript.h"
#include "game/TimerScript.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/vehicle/DrivingControls.h"
#include "platform/vehicle/ChaseCamera.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UiWidgets.h"
#include "platform/vehicle/VehicleController.h"
#include "support/GameWorld.h"

namespace curb {
namespace {

using test::GameWorld;

TEST(Feedback, ALostHeartFlashesPlaysTheHitSoundAndRumblesOnce) {
  GameWorld w;
  ASSERT_TRUE(w.LoadParkingLevel());
  GameObject* cone = w.Find("/Modes/ParkingMode/ParkingLevel0/ConeGateR");
  auto& input = static_cast<ScriptedInput&>(w.engine.input());
  w.car().OnContactBegin(*cone);
  w.Frames(1);
  EXPECT_EQ(w.Played("hit"), 1);
  ASSERT_EQ(input.rumbles().size(), 1u);
  EXPECT_GT(input.rumbles()[0].seconds, 0.0);
  EXPECT_TRUE(w.Shown("/Canvas/HitFlash"));
  w.Frames(3);
  const glm::vec4 lost = w.Find("/Canvas/HealthBar/Heart2")->GetComponent<UiImage>()->color;
  const glm::vec4 kept = w.Find("/Canvas/HealthBar/Heart1")->GetComponent<UiImage>()->color;
  EXPECT_NE(lost, kept);  // the heart that went out blinks
  w.Frames(60);
  EXPECT_FALSE(w.Shown("/Canvas/HitFlash"));
  EXPECT_EQ(w.Find("/Canvas/HealthBar/Heart2")->GetComponent<UiImage>()->color, kept);
  // A touch that costs nothing makes no fuss.
  w.car().OnContactEnd(*cone);
  w.Frames(240);
  w.car().OnContactBegin(*cone);
  w.Frames(2);
  EXPECT_EQ(w.Played("hit"), 1);
  EXPECT_EQ(input.rumbles().size(), 1u);
}

TEST(Feedback, ReducedMotionKeepsTheScreenStill) {
  GameWorld w;
  w.engine.display().reducedMotion = true;
  ASSERT_TRUE(w.LoadParkingLevel());
  w.car().OnContactBegin(*w.Find("/Modes/ParkingMode/ParkingLevel0/ConeGateR"));
  UiImage* lost = w.Find("/Canvas/HealthBar/Heart2")->GetComponent<UiImage>();
  std::vector<glm::vec4> seen;
  for (int i = 0; i < 30; ++i) {
    w.Frames(1);
    EXPECT_FALSE(w.Shown("/Canvas/HitFlash"));
    seen.push_back(lost->color);
  }
  for (const glm::vec4& c : seen) EXPECT_EQ(c, seen.front());  // red, not blinking
  EXPECT_EQ(w.Played("hit"), 1);  // the sound still tells
  // A speed camera shows its view without the white flash.
  GameObject* camera = w.engine.CreateObject("SpeedCam");
  camera->SetTag("SpeedCamera_1");
  w.car().OnTriggerBegin(*camera);
  EXPECT_TRUE(w.Shown("/Canvas/SpeedCameraPanel"));
  EXPECT_FALSE(w.Shown("/Canvas/FlashLight"));
}

TEST(Feedback, TheCompletePanelShowsTheScoreTheRewardAndTheNewBalanceUnderTheCoinCounter) {
  GameWorld w;
  ASSERT_TRUE(w.LoadParkingLevel(0, {{"NumberOfCoin", 40}}));
  w.Drive("parking-0");
  ASSERT_TRUE(w.Shown("/Canvas/LevelCompletePanel"));
  w.Frames(1);
  EXPECT_EQ(w.Text("/Canvas/LevelCompletePanel/Score"), "Coins this level: 6");
  EXPECT_EQ(w.Text("/Canvas/LevelCompletePanel/Reward"), "Reward: +100");
  EXPECT_EQ(w.Text("/Canvas/LevelCompletePanel/Balance"), "New balance: " + std::to_string(w.Pref("NumberOfCoin")));
  EXPECT_EQ(w.Pref("NumberOfCoin"), 146);
  EXPECT_TRUE(w.Drawn("/Canvas/CoinCounter/Value"));
  EXPECT_EQ(w.Text("/Canvas/CoinCounter/Value"), "46");
}

TEST(Feedback, TheFailPanelSaysWhy) {
  struct Case {
    const char* what;
    bool hearts;  // else the countdown
    const char* reason;
  };
  for (const Case& c : {Case{"three hits", true, "Out of hearts"}, Case{"the countdown", false, "Out of time"}}) {
    SCOPED_TRACE(c.what);
    GameWorld w;
    ASSERT_TRUE(w.LoadParkingLevel());
    if (c.hearts) {
      GameObject* cone = w.Find("/Modes/ParkingMode/ParkingLevel0/ConeGateR");
      for (int hit = 0; hit < 3; ++hit) {
        w.car().OnContactBegin(*cone);
        w.car().OnContactContinue(*cone);
        w.car().OnContactEnd(*cone);
      }
    } else {
      TimerScript::timer->timeRemaining = 0.5f;
    }
    ASSERT_TRUE(w.RunUntil([&] { return w.Shown("/Canvas/LevelFailPanel"); }, 200));
    w.Frames(1);
    EXPECT_EQ(w.Text("/Canvas/LevelFailPanel/Reason"), c.reason);
    EXPECT_TRUE(w.Drawn("/Canvas/CoinCounter"));
    EXPECT_FALSE(DrivingControlsShown(w.engine)) << "the on-screen pedals would drive the car behind the panel";
  }
}

// The chase camera: the view widens with speed and shakes a little on a hit; with reduced motion it
// keeps its field of view and its place behind the car.
TEST(Feedback, TheCameraZoomsWithSpeedAndShakesOnAHitUnlessMotionIsReduced) {
  for (bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "reduced motion" : "normal motion");
    GameWorld w;
    w.engine.display().reducedMotion = reduced;
    ASSERT_TRUE(w.LoadParkingLevel());
    GameObject* rig = w.Find("/CarCamera");
    ASSERT_NE(rig, nullptr);
    Camera& camera = *rig->GetComponent<Camera>();
    ChaseCamera& chase = *rig->GetComponent<ChaseCamera>();
    w.Frames(200);  // past the start panel
    const float standing = camera.fieldOfView;
    EXPECT_NEAR(standing, 60.0f, 0.1f);  // the scene's own, as good as still
    // A hit: the camera leaves its followed place for a moment, then comes back to it.
    w.car().OnContactBegin(*w.Find("/Modes/ParkingMode/ParkingLevel0/ConeGateR"));
    float strongest = 0;
    for (int i = 0; i < 12; ++i) {
      w.Frames(1);
      strongest = std::max(strongest, glm::length(chase.shakeOffset()));
    }
    if (reduced)
      EXPECT_EQ(strongest, 0.0f);
    else
      EXPECT_GT(strongest, 0.03f);
    w.Frames(30);
    EXPECT_EQ(glm::length(chase.shakeOffset()), 0.0f);
    // Speed: hold the throttle on the open ground until the car is fast.
    w.vehicle().Teleport({0, 1, 0}, glm::quat(1, 0, 0, 0), false);
    ASSERT_TRUE(w.RunUntil([&] {
      w.vehicle().throttleInput = 1.0f;
      return w.vehicle().speedKmh() > 60.0f;
    }, 900));
    w.Frames(30);
    if (reduced)
      EXPECT_FLOAT_EQ(camera.fieldOfView, standing);
    else
      EXPECT_GT(camera.fieldOfView, standing + 3.0f);
    EXPECT_LE(camera.fieldOfView, standing + chase.speedZoom);
  }
}

}  // namespace
}  // namespace curb
