// Level play end to end on the real gameplay scene: recorded drives through real physics, and the
// rules of hearts, speed cameras, fuel, pause, reset and the countdown.
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "game/GameManager.h"
#include "game/LevelSummary.h"
#include "game/MyCarScript.h"
#include "game/TimerScript.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/vehicle/DrivingControls.h"
#include "platform/scene/Transform.h"
#include "platform/ui/UiWidgets.h"
#include "platform/vehicle/VehicleController.h"
#include "support/GameWorld.h"

namespace curb {
namespace {

using test::GameWorld;

constexpr const char* kShowAd = "Interstitial";  // the ad service's line for each show request

TEST(ParkingLevel, RecordedDriveCompletesLevelZeroAndNextLoadsLevelOne) {
  GameWorld w;
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 0}, {"ParkingLevel", 0}, {"parkingmode", 1}}));
  long winFrame = -1, panelFrame = -1;
  w.Drive("parking-0", [&] {
    if (winFrame < 0 && w.Played("win") > 0) winFrame = w.frame;
    if (panelFrame < 0 && w.Shown("/Canvas/LevelCompletePanel")) panelFrame = w.frame;
  });
  ASSERT_GE(winFrame, 0) << "the car never came to rest in the parking place";
  ASSERT_GE(panelFrame, 0);
  EXPECT_NEAR(panelFrame - winFrame, 180, 2);  // three seconds after the car came to rest
  EXPECT_EQ(w.Find("/Modes/ParkingMode/ParkingLevel0/ParkingPlace"), nullptr);  // used up
  const int score = w.car().CurrentScore;
  EXPECT_EQ(score, 6);  // three coins on the lane, two each
  EXPECT_EQ(w.Pref("LevelUnLock1"), 1);
  EXPECT_EQ(w.Pref("NumberOfCoin"), score + 100);
  EXPECT_FALSE(TimerScript::timer->timerIsRunning);
  const float left = TimerScript::timer->timeRemaining;
  w.Frames(30);
  EXPECT_EQ(TimerScript::timer->timeRemaining, left);
  EXPECT_EQ(w.LogCount("WinAdCalling"), 1);
  EXPECT_EQ(w.LogCount(kShowAd), 1);
  EXPECT_EQ(w.LogCount("parking value is0") > 0, true);
  EXPECT_FALSE(w.Shown("/Canvas/ControlPanel"));
  const auto summary = nlohmann::json::parse(LevelSummary(w.engine));
  EXPECT_EQ(summary["mode"], 0);
  EXPECT_EQ(summary["level"], 0);
  EXPECT_EQ(summary["score"], score);
  EXPECT_EQ(summary["hearts"], 3);
  EXPECT_EQ(summary["timerRunning"], false);
  EXPECT_EQ(summary["panels"], nlohmann::json::array({"LevelCompletePanel"}));

  ASSERT_TRUE(w.Press("NextButton"));
  w.Frames(2);
  EXPECT_EQ(w.Pref("ParkingLevel"), 1);
  EXPECT_EQ(w.Pref("NumberOfCoin"), score + 100);  // not paid twice
  EXPECT_TRUE(w.Shown("/Modes/ParkingMode/ParkingLevel1"));
  EXPECT_FALSE(w.Shown("/Modes/ParkingMode/ParkingLevel0"));
  EXPECT_EQ(w.car().CurrentScore, score + 100);
  const glm::vec3 start = w.Find("/Modes/ParkingMode/ParkingLevel1/Start")->position();
  EXPECT_NEAR(w.vehicle().gameObject().position().x, start.x, 0.05);
}

// The complete sequences started on every step while the car rests each finish on their own frame;
// Next pressed while later ones are still waiting must not let them unlock the level after next.
TEST(ParkingLevel, NextDuringTheLaterCompleteSequencesUnlocksOnlyTheNextLevel) {
  for (int delay : {15, 60, 110}) {
    SCOPED_TRACE("Next " + std::to_string(delay) + " frames after the panel");
    GameWorld w;
    ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 0}, {"ParkingLevel", 0}, {"parkingmode", 1}}));
    long panelFrame = -1;
    w.Drive("parking-0", [&] {
      if (panelFrame < 0 && w.Shown("/Canvas/LevelCompletePanel")) panelFrame = w.frame;
    });
    ASSERT_GE(panelFrame, 0);
    w.RunUntil([&] { return w.frame >= panelFrame + delay; }, 600);
    ASSERT_TRUE(w.Press("NextButton"));
    w.Frames(2);
    EXPECT_EQ(w.Pref("ParkingLevel"), 1);
    EXPECT_EQ(w.Pref("LevelUnLock1"), 1);
    EXPECT_EQ(w.Pref("LevelUnLock2"), 0);
    EXPECT_EQ(w.LogCount("parking value is1"), 0);
  }
}

// A car that falls asleep in the bay before its speed reads zero is still in the volume: the
// continuing overlap parks it once it reads at rest.
TEST(ParkingLevel, ACarAsleepInTheBayCountsAsParked) {
  GameWorld w;
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 0}, {"ParkingLevel", 0}, {"parkingmode", 1}}));
  w.Frames(5);
  VehicleController& car = w.vehicle();
  GameObject* bay = w.Find("/Modes/ParkingMode/ParkingLevel0/LevelComplete");
  ASSERT_NE(bay, nullptr);
  const glm::vec3 at = bay->position();
  car.Teleport({at.x, 1.0f, at.z}, bay->rotation(), false);  // just above the bay, lined up with it
  w.Frames(10);
  ASSERT_GT(car.speedKmh(), MyCarScript::kStoppedKmh);  // still settling: not parked yet
  const physics::BodyId body = w.physics->BodyOf(car.gameObject());
  w.physics->world().Sleep(body);
  w.Frames(200);
  EXPECT_TRUE(w.physics->world().IsSleeping(body));
  EXPECT_EQ(w.Find("/Modes/ParkingMode/ParkingLevel0/ParkingPlace"), nullptr);
  EXPECT_TRUE(w.Shown("/Canvas/LevelCompletePanel"));
  EXPECT_EQ(w.Pref("LevelUnLock1"), 1);
}

TEST(NextButton, TwoPressesInOneFrameMoveOnOneLevel) {
  struct Case {
    int mode;
    const char* key;
  };
  for (const Case& c : {Case{0, "ParkingLevel"}, Case{1, "StuntLevels"}}) {
    SCOPED_TRACE(c.key);
    GameWorld w;
    ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", c.mode}, {c.key, 3}, {"NumberOfCoin", 40}}));
    w.Frames(1);
    w.gm().NextButton();
    w.gm().NextButton();
    w.Frames(1);
    EXPECT_EQ(w.Pref(c.key), 4);
    EXPECT_EQ(w.Pref("NumberOfCoin"), 140);
  }
}

// Saved values near the ends of the 32-bit range: the balance stops at its largest value instead of
// wrapping negative (the menu would reset it to 0), and a level index outside the list is clamped and
// written back, so the unlock key names the level that was played.
TEST(EdgeValues, CoinsSaturateAndAClampedLevelIsWrittenBack) {
  constexpr int kMax = 2147483647;
  {
    GameWorld w;
    ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 0}, {"ParkingLevel", 0}, {"NumberOfCoin", kMax - 1}}));
    w.Frames(1);
    const std::vector<GameObject*> coins = w.engine.FindWithTag("Coin");
    ASSERT_FALSE(coins.empty());
    w.car().OnTriggerBegin(*coins[0]);
    EXPECT_EQ(w.car().CurrentScore, kMax);
    EXPECT_EQ(w.Pref("NumberOfCoin"), kMax);
    w.gm().NextButton();
    w.Frames(2);
    EXPECT_EQ(w.Pref("NumberOfCoin"), kMax);
    EXPECT_EQ(w.car().CurrentScore, kMax);
  }
  struct Case {
    int mode;
    const char* key;
    int saved;
    int played;
    const char* unlock;
    const char* stale;  // the key the unclamped value would name
  };
  const Case cases[] = {
      {0, "ParkingLevel", 25, 19, "LevelUnLock20", "LevelUnLock26"},
      {0, "ParkingLevel", kMax, 19, "LevelUnLock20", nullptr},
      {0, "ParkingLevel", -7, 0, "LevelUnLock1", "LevelUnLock0"},
      {1, "StuntLevels", 30, 19, "StuntLevelUnLock20", "StuntLevelUnLock31"},
      {1, "StuntLevels", kMax, 19, "StuntLevelUnLock20", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.saved));
    GameWorld w;
    ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", c.mode}, {c.key, c.saved}}));
    EXPECT_EQ(w.Pref(c.key), c.played);
    EXPECT_EQ(w.LogCount("level: saved " + std::string(c.key) + " = " + std::to_string(c.saved) +
                         " has no entry in " + (c.mode == 0 ? "ParkingLevels" : "StuntLevel") + "; using entry " +
                         std::to_string(c.played)),
              1);
    w.Frames(1);
    w.car().StartSequence(w.car().LevelCompleteFun());
    w.Frames(200);
    EXPECT_EQ(w.Pref(c.unlock), 1);
    if (c.stale) {
      EXPECT_EQ(w.Pref(c.stale), 0);
    }
  }
}

TEST(StuntLevel, RecordedDriveJumpsTheGapAndFinishes) {
  GameWorld w;
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 1}, {"StuntLevels", 0}}));
  w.Drive("stunt-0");
  EXPECT_TRUE(w.Shown("/Canvas/LevelCompletePanel"));
  EXPECT_EQ(w.Pref("StuntLevelUnLock1"), 1);
  EXPECT_EQ(w.Pref("NumberOfCoin"), w.car().CurrentScore + 100);
  EXPECT_GT(w.car().CurrentScore, 0);
  EXPECT_EQ(w.Played("win"), 1);
  EXPECT_EQ(w.LogCount(kShowAd), 1);
  EXPECT_GT(w.vehicle().gameObject().position().y, 19.0f);  // still on the road, not in the drop
}

TEST(StuntLevel, FallingBeforeAnyCheckpointReturnsTheCarToItsStart) {
  GameWorld w;
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 1}}));
  w.Frames(30);
  const glm::vec3 start = w.vehicle().gameObject().position();
  // Off the side of the road, over the drop.
  w.vehicle().Teleport(start + glm::vec3(20, 0, 0), w.vehicle().gameObject().rotation(), false);
  bool fell = w.RunUntil([&] { return w.vehicle().gameObject().position().y < 5; }, 600);
  ASSERT_TRUE(fell);
  bool back = w.RunUntil([&] { return glm::distance(w.vehicle().gameObject().position(), start) < 1.0f; }, 600);
  EXPECT_TRUE(back);
}

TEST(NextButton, StopsAtTheLastLevelAndOnlyClicksInFreeDrive) {
  {
    GameWorld w;
    ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 1}, {"StuntLevels", 19}, {"NumberOfCoin", 40}}));
    w.Frames(1);
    w.gm().NextButton();
    w.Frames(1);
    EXPECT_EQ(w.Pref("StuntLevels"), 19);
    EXPECT_EQ(w.Pref("NumberOfCoin"), 140);
  }
  GameWorld w;
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 2}, {"NumberOfCoin", 40}}));
  w.Frames(1);
  GameObject* car = &w.vehicle().gameObject();
  w.gm().NextButton();
  w.Frames(1);
  EXPECT_EQ(w.Pref("NumberOfCoin"), 40);
  EXPECT_EQ(&w.vehicle().gameObject(), car);  // no reload
  EXPECT_EQ(w.Played("click"), 1);
}

// Hearts ---------------------------------------------------------------------------------------------

TEST(Hearts, DrivingIntoAConeCostsAHeart) {
  GameWorld w;
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 0}, {"ParkingLevel", 0}}));
  w.Frames(30);
  const glm::vec3 cone = w.Find("/Modes/ParkingMode/ParkingLevel0/ConeGateL")->position();
  w.vehicle().Teleport({cone.x + 0.8f, 0.8f, cone.z + 5}, w.vehicle().gameObject().rotation(), false);
  w.vehicle().throttleInput = 0.6f;
  EXPECT_TRUE(w.RunUntil([&] { return w.car().Health == 2; }, 240));
  EXPECT_EQ(w.LogCount("health working"), 1);
  w.Frames(1);
  EXPECT_EQ(w.Find("/Canvas/HealthBar/Heart2")->GetComponent<UiImage>()->sprite, "heart_empty");
  EXPECT_EQ(w.Find("/Canvas/HealthBar/Heart1")->GetComponent<UiImage>()->sprite, "heart_full");
}

struct HeartsFixture : ::testing::Test {
  GameWorld w;
  GameObject* cone = nullptr;
  void SetUp() override {
    ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 0}, {"parkingmode", 1}}));
    w.Frames(2);
    cone = w.Find("/Modes/ParkingMode/ParkingLevel0/ConeGateR");
    ASSERT_NE(cone, nullptr);
  }
  MyCarScript& car() { return w.car(); }
};

TEST_F(HeartsFixture, LatchMakesLaterTouchesFreeUntilTheCarRubsAgainst) {
  EXPECT_TRUE(DrivingControlsShown(w.engine));
  car().OnContactBegin(*cone);  // the first touch always costs
  car().OnContactEnd(*cone);
  EXPECT_EQ(car().Health, 2);
  w.Frames(240);
  car().OnContactBegin(*cone);  // clear for over 3 s: the latch is set, nothing taken
  car().OnContactEnd(*cone);
  w.Frames(240);
  car().OnContactBegin(*cone);
  EXPECT_EQ(car().Health, 2);
  // A contact that lasts more than one step clears the latch; a new touch within 3 s costs.
  car().OnContactContinue(*cone);
  car().OnContactEnd(*cone);
  w.Frames(120);
  car().OnContactBegin(*cone);
  EXPECT_EQ(car().Health, 1);
  EXPECT_EQ(w.LogCount("health working"), 2);
}

TEST_F(HeartsFixture, ThirdLostHeartFailsTheLevelOnALaterFrame) {
  for (int hit = 0; hit < 5; ++hit) {  // two bumps more than there are hearts
    car().OnContactBegin(*cone);
    car().OnContactContinue(*cone);
    car().OnContactEnd(*cone);
  }
  EXPECT_EQ(car().Health, 0);
  EXPECT_EQ(w.LogCount("health working"), 3);
  EXPECT_FALSE(w.Shown("/Canvas/LevelFailPanel"));  // not at once
  w.Frames(2);
  EXPECT_TRUE(w.Shown("/Canvas/LevelFailPanel"));
  EXPECT_FALSE(w.Shown("/Canvas/ControlPanel"));
  EXPECT_FALSE(DrivingControlsShown(w.engine));  // the on-screen pedals and arrows go with the panel
  EXPECT_EQ(w.Played("fail"), 1);
  EXPECT_FALSE(TimerScript::timer->timerIsRunning);
  EXPECT_EQ(w.LogCount("FailAdCalling"), 1);
  // Failure is final: a later finish completes nothing, pays nothing, unlocks nothing.
  const int coins = w.Pref("NumberOfCoin");
  GameObject* finish = w.Find("/Modes/ParkingMode/ParkingLevel0/LevelComplete");
  w.vehicle().Teleport(finish->position(), finish->rotation(), false);
  w.vehicle().ReportSpeed(0);
  car().OnTriggerContinue(*finish);
  w.Frames(200);
  EXPECT_FALSE(w.Shown("/Canvas/LevelCompletePanel"));
  EXPECT_FALSE(w.Shown("/Canvas/Parkind_Loading"));
  EXPECT_EQ(w.Pref("NumberOfCoin"), coins);
  EXPECT_EQ(w.Pref("LevelUnLock1"), 0);
  EXPECT_EQ(w.LogCount(kShowAd), 1);
  EXPECT_FALSE(w.engine.prefs().HasKey("LevelBestStars0")) << "a failed level grades nothing";
}

TEST_F(HeartsFixture, StoppingCountsAtATenthOfAKilometrePerHourAndNotAbove) {
  GameObject* bay = w.Find("/Modes/ParkingMode/ParkingLevel0/ParkingPlace");
  w.vehicle().Teleport(bay->position(), bay->rotation(), false);
  w.vehicle().ReportSpeed(0.11f);
  car().OnTriggerContinue(*bay);
  w.Frames(1);
  EXPECT_NE(w.Find("/Modes/ParkingMode/ParkingLevel0/ParkingPlace"), nullptr);
  w.vehicle().ReportSpeed(0.1f);
  car().OnTriggerContinue(*bay);
  w.Frames(1);
  EXPECT_EQ(w.Find("/Modes/ParkingMode/ParkingLevel0/ParkingPlace"), nullptr);
  EXPECT_EQ(w.Played("win"), 1);
}

// Speed cameras ---------------------------------------------------------------------------------------

struct CameraCase {
  int number;
  float threshold;
};

class SpeedCamera : public ::testing::TestWithParam<CameraCase> {};

TEST_P(SpeedCamera, RewardsAtTheThresholdAndNotJustBelow) {
  const CameraCase c = GetParam();
  GameWorld w;
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 2}, {"NumberOfCoin", 10}}));
  w.Frames(2);
  GameObject* camera = w.Find("/Modes/FreeWorld/FreeModeCityItem/SpeedCamera" + std::to_string(c.number));
  ASSERT_EQ(camera->tag(), "SpeedCamera_" + std::to_string(c.number));

  w.vehicle().ReportSpeed(c.threshold - 0.1f);
  w.car().OnTriggerBegin(*camera);
  EXPECT_EQ(w.gm().WarningText->text, "To Slow");
  EXPECT_EQ(w.Pref("NumberOfCoin"), 10);
  EXPECT_TRUE(w.Shown("/Canvas/SpeedCameraPanel"));
  EXPECT_TRUE(w.Shown("/Canvas/FlashLight"));
  EXPECT_FALSE(w.Shown("/Canvas/ControlPanel"));
  EXPECT_EQ(w.gm().SpeedCameraText->text, std::to_string(std::lround(c.threshold - 0.1f)));

  w.vehicle().ReportSpeed(c.threshold);
  w.car().OnTriggerBegin(*camera);
  EXPECT_EQ(w.gm().WarningText->text, "Reward");
  EXPECT_EQ(w.Pref("NumberOfCoin"), 110);
  EXPECT_EQ(w.car().CurrentScore, 10);  // the reward is saved, not added to the score
  w.Frames(2);
  EXPECT_FALSE(w.Shown("/Canvas/FlashLight"));
  EXPECT_TRUE(w.Shown("/Canvas/SpeedCameraPanel"));  // the view stays open while the car drives on
}

INSTANTIATE_TEST_SUITE_P(AllSeven, SpeedCamera,
                         ::testing::Values(CameraCase{1, 130}, CameraCase{2, 150}, CameraCase{3, 160},
                                           CameraCase{4, 170}, CameraCase{5, 180}, CameraCase{6, 190},
                                           CameraCase{7, 200}),
                         [](const auto& info) { return "Camera" + std::to_string(info.param.number); });

// Every car, flat out from the start at the head of the straight (free start 1), is fast enough at the first camera; one that lifts at
// 100 km/h is too slow.
TEST(SpeedCameraDrive, FlatOutEveryCarEarnsTheRewardAndLiftingIsTooSlow) {
  struct Case {
    int car;
    float liftAtKmh;
    const char* verdict;
  } cases[] = {{0, 1000, "Reward"}, {3, 1000, "Reward"}, {4, 1000, "Reward"}, {0, 100, "To Slow"}};
  for (const Case& c : cases) {
    GameWorld w;
    ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 2}, {"FreeLevels", 1}, {"SelectedCar", c.car}}));
    w.Frames(1);
    ASSERT_TRUE(w.RunUntil([&] {
      w.vehicle().throttleInput = w.vehicle().speedKmh() < c.liftAtKmh ? 1.0f : 0.0f;
      return w.Shown("/Canvas/SpeedCameraPanel");
    }, 1800)) << "car " << c.car;
    EXPECT_EQ(w.gm().WarningText->text, c.verdict) << "car " << c.car;
    // The panel shows the measured speed; leaving the view brings the controls back.
    EXPECT_EQ(w.gm().SpeedCameraText->text.empty(), false);
    w.gm().SpeedCameraButton();
    EXPECT_FALSE(w.Shown("/Canvas/SpeedCameraPanel"));
    EXPECT_TRUE(w.Shown("/Canvas/ControlPanel"));
    EXPECT_TRUE(w.Shown("/CarCamera"));
  }
}

TEST(Coins, OneCoinRaisesTheScoreAndTheSavedCountByTwoAndARewardDoesNotStick) {
  GameWorld w;
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 2}, {"NumberOfCoin", 5}}));
  w.Frames(2);
  w.vehicle().ReportSpeed(250);
  w.car().OnTriggerBegin(*w.Find("/Modes/FreeWorld/FreeModeCityItem/SpeedCamera1"));
  EXPECT_EQ(w.Pref("NumberOfCoin"), 105);
  w.car().OnTriggerBegin(*w.Find("/Modes/FreeWorld/FreeLevel0/Coin0"));
  EXPECT_EQ(w.car().CurrentScore, 7);
  EXPECT_EQ(w.Pref("NumberOfCoin"), 7);
  EXPECT_EQ(w.LogCount("5"), 1);  // the score before the pickup
  w.Frames(1);
  EXPECT_EQ(w.Find("/Modes/FreeWorld/FreeLevel0/Coin0"), nullptr);
  EXPECT_EQ(w.Played("coin"), 1);
  EXPECT_EQ(w.Find("/Canvas/CoinCounter/Value")->GetComponent<UiText>()->text, "7");
}

// Fuel, pause and reset ---------------------------------------------------------------------------------

TEST(Fuel, RecordedDriveEmptiesTheTankAndRefuelResumes) {
  GameWorld w;
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 2}}));
  // A thirsty car (six times the hatch's rate) runs the circle dry in about a minute instead of six.
  w.Frames(1);
  w.vehicle().fuelConsumptionRate = 5;
  float lastGauge = 100;
  bool gaugeFollows = true;
  const bool ranDry = w.DriveUntil("free-fuel", [&] {
    const float gauge = w.gm().MyFuelSlider->value;
    gaugeFollows = gaugeFollows && gauge <= lastGauge && gauge >= w.vehicle().fuelLevel;
    lastGauge = gauge;
    return w.Shown("/Canvas/Fuelpanel");
  });
  ASSERT_TRUE(ranDry) << "the drive ended with fuel left: " << w.vehicle().fuelLevel;
  EXPECT_GT(w.engine.time().time, 50.0) << "a rate of 5 lasts about a minute on this circle";
  EXPECT_TRUE(gaugeFollows);
  EXPECT_EQ(w.vehicle().fuelLevel, 0.0f);
  EXPECT_TRUE(w.Shown("/Canvas/Fuelpanel"));
  EXPECT_EQ(w.engine.timeScale(), 0.0f);
  const glm::vec3 frozen = w.vehicle().gameObject().position();
  w.Frames(60);
  EXPECT_EQ(w.vehicle().gameObject().position(), frozen);

  const int adsBefore = w.LogCount(kShowAd);
  ASSERT_TRUE(w.Press("MyFuelTankFull"));
  EXPECT_EQ(w.vehicle().fuelLevel, 100.0f);
  EXPECT_EQ(w.vehicle().tankCapacity, 100.0f);
  EXPECT_EQ(w.vehicle().fuelInput, 0.5f);
  EXPECT_TRUE(w.vehicle().engineRunning);
  EXPECT_FALSE(w.Shown("/Canvas/Fuelpanel"));
  EXPECT_EQ(w.engine.timeScale(), 1.0f);
  EXPECT_EQ(w.LogCount(kShowAd), adsBefore + 1);
  w.vehicle().throttleInput = 1;
  w.Frames(60);
  EXPECT_GT(glm::distance(w.vehicle().gameObject().position(), frozen), 1.0f);
  EXPECT_LT(w.vehicle().fuelLevel, 100.0f);
}

TEST(Pause, FreezesTimerStartPanelAndPhysicsUntilResumed) {
  GameWorld w;
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 0}}));
  w.Frames(1);
  w.vehicle().throttleInput = 1;
  w.Frames(30);
  ASSERT_TRUE(w.Press("PauseButton"));
  EXPECT_TRUE(w.Shown("/Canvas/LevelPasuePanel"));
  EXPECT_EQ(w.engine.timeScale(), 0.0f);
  EXPECT_EQ(w.LogCount(kShowAd), 1);
  w.Frames(1);
  const float left = TimerScript::timer->timeRemaining;
  const std::string shown = w.Find("/Canvas/TimerPanel/TimerText")->GetComponent<UiText>()->text;
  const glm::vec3 at = w.vehicle().gameObject().position();
  w.Frames(300);
  EXPECT_EQ(TimerScript::timer->timeRemaining, left);
  EXPECT_EQ(w.Find("/Canvas/TimerPanel/TimerText")->GetComponent<UiText>()->text, shown);
  EXPECT_EQ(w.vehicle().gameObject().position(), at);
  EXPECT_TRUE(w.Shown("/Canvas/StartPanel"));
  ASSERT_TRUE(w.Press("ResumeButton"));
  w.Frames(30);
  EXPECT_LT(TimerScript::timer->timeRemaining, left);
  EXPECT_NE(w.vehicle().gameObject().position(), at);
}

TEST(Pause, MainMenuFromPauseLeavesTheTimeScaleForTheMenu) {
  GameWorld w;
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 2}}));
  w.Frames(2);
  w.gm().PauseButton();
  ASSERT_TRUE(w.Press("MainMenubutton"));
  w.Frames(1);
  EXPECT_EQ(w.engine.sceneName(), "MainMenuScene");
  EXPECT_EQ(GameManager::GM, nullptr);
}

// Countdown ---------------------------------------------------------------------------------------------

TEST(Countdown, FormatsMinutesAndSecondsWithTheAddedSecond) {
  const std::pair<float, const char*> cases[] = {
      {10.0f, "00:11"}, {9.99f, "00:10"}, {0.5f, "00:01"}, {-0.01f, "00:00"},
      {59.0f, "01:00"}, {89.5f, "01:30"}, {5999.0f, "100:00"}, {6000.0f, "100:01"},
      // Values no countdown should hold still give a defined text, clamped to a billion seconds.
      {1e30f, "16666666:40"}, {INFINITY, "16666666:40"}, {-1e30f, "-16666667:-40"}, {NAN, "00:01"}};
  for (auto [t, text] : cases) EXPECT_EQ(TimerScript::FormatTime(t), text) << t;
}

TEST(Countdown, RunningOutShowsTheFailPanelASecondLaterAndAsksForOneAd) {
  GameWorld w;
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 0}, {"parkingmode", 1}}));
  TimerScript* timer = TimerScript::timer;
  ASSERT_NE(timer, nullptr);
  timer->timeRemaining = 10;
  w.Frames(1);
  UiText* text = w.Find("/Canvas/TimerPanel/TimerText")->GetComponent<UiText>();
  EXPECT_EQ(text->text, "00:10");
  ASSERT_TRUE(w.RunUntil([&] { return !timer->timerIsRunning; }, 700));
  EXPECT_NEAR(w.frame, 600, 3);
  EXPECT_EQ(text->text, "00:00") << "zero reads as a clock, not two bare digits";
  EXPECT_EQ(w.LogCount("Time has run out!"), 1);
  EXPECT_FALSE(w.Shown("/Canvas/LevelFailPanel"));
  w.Frames(55);
  EXPECT_FALSE(w.Shown("/Canvas/LevelFailPanel"));
  w.Frames(10);
  EXPECT_TRUE(w.Shown("/Canvas/LevelFailPanel"));
  EXPECT_TRUE(w.Shown("/Canvas/ControlPanel"));  // the time-out leaves the controls and plays nothing
  EXPECT_EQ(w.Played("fail"), 0);
  EXPECT_EQ(w.LogCount("WinAdCalling"), 1);
  EXPECT_EQ(w.LogCount(kShowAd), 1);
}

// A level ends once: whichever end comes first stands.
TEST(Countdown, ATimeOutAfterTheCarParkedFailsNothing) {
  float restsAt = 0;  // seconds into the drive at which the car comes to rest in the bay
  {
    GameWorld w;
    ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 0}, {"parkingmode", 1}}));
    TimerScript::timer->timeRemaining = 600;
    w.Drive("parking-0", [&] {
      if (restsAt == 0 && w.Shown("/Canvas/Parkind_Loading")) restsAt = w.frame / 60.0f;
    });
    ASSERT_GT(restsAt, 0);
  }
  GameWorld w;
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 0}, {"parkingmode", 1}}));
  // The time runs out a second after the car came to rest, while the complete panel is 3 s away.
  TimerScript::timer->timeRemaining = restsAt + 1;
  w.Drive("parking-0");
  EXPECT_EQ(w.LogCount("Time has run out!"), 1);
  EXPECT_FALSE(w.Shown("/Canvas/LevelFailPanel"));
  EXPECT_TRUE(w.Shown("/Canvas/LevelCompletePanel"));
  EXPECT_EQ(w.Pref("LevelUnLock1"), 1);
  EXPECT_EQ(w.LogCount("WinAdCalling"), 1);
  EXPECT_EQ(w.LogCount(kShowAd), 1);
}

TEST(Countdown, ParkingAfterTheTimeRanOutCompletesNothing) {
  GameWorld w;
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 0}, {"parkingmode", 1}, {"NumberOfCoin", 40}}));
  TimerScript::timer->timeRemaining = 3;
  w.Drive("parking-0");
  w.Frames(300);
  EXPECT_TRUE(w.Shown("/Canvas/LevelFailPanel"));
  EXPECT_FALSE(w.Shown("/Canvas/LevelCompletePanel"));
  EXPECT_EQ(w.Pref("LevelUnLock1"), 0);
  EXPECT_LT(w.Pref("NumberOfCoin"), 100) << "no reward after the time ran out";
  EXPECT_EQ(w.LogCount("parking value is0"), 0);
  EXPECT_FALSE(w.engine.prefs().HasKey("LevelBestStars0")) << "nor a grade";
  EXPECT_FALSE(w.engine.prefs().HasKey("LevelBestTime0"));
}

}  // namespace
}  // namespace curb
