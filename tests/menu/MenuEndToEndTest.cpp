// From the first launch to a bought car on the road: the real menu and gameplay scenes, the parking
// level driven through real physics by the recorded drive assets/tracks/parking-0.json, and a
// relaunch on the same data folder; once with every ad filling, once with every ad load failing.
#include <gtest/gtest.h>

#include "app/Track.h"
#include "game/GameManager.h"
#include "game/MyCarScript.h"
#include "menu/MenuWorld.h"
#include "platform/vehicle/DrivingInput.h"

namespace curb {
namespace {

using test::MenuWorld;

const std::string kGarage = "/Canvas/CarSelectionPanel";

std::vector<bool> ParkingButtons(MenuWorld& w, int count) {
  std::vector<bool> usable;
  for (int i = 0; i < count; ++i)
    usable.push_back(w.engine().Find("/Canvas/ParkingPanel/Grid/Level" + std::to_string(i))->GetComponent<UiButton>()->interactable);
  return usable;
}

// Replays the recorded drive from the first frame of the gameplay scene until the level is complete.
bool DriveParkingLevel0(MenuWorld& w) {
  std::string error;
  auto track = ReadTrack(std::filesystem::path(CURB_TEST_ASSETS) / "tracks" / "parking-0.json", error);
  EXPECT_TRUE(track) << error;
  if (!track) return false;
  TrackPlayer player(std::move(*track));
  bool complete = false;
  for (long frame = 0; frame < 60 * 20 && !complete; ++frame) {
    player.BeforeFrame(w.engine(), frame);
    w.Frames(1);
    complete = GameManager::GM && GameManager::GM->LevelCompletePanel->shown();
  }
  DrivingInput::suppressed = false;
  return complete;
}

class MenuEndToEnd : public ::testing::TestWithParam<bool> {};  // true: every ad fills

TEST_P(MenuEndToEnd, FirstLaunchToABoughtCarOnTheRoad) {
  const bool fill = GetParam();
  test::MenuWorldOptions options;
  options.adSource = [fill]() -> std::unique_ptr<ads::AdSource> {
    auto s = std::make_unique<ads::ScriptedAdSource>();
    if (!fill) s->SetFallback({ads::AdError{ads::AdError::kNetwork, "no network"}});
    return s;
  };
  LogCapture log;
  MenuWorld w(test::FirstLaunch(options));
  ASSERT_TRUE(w.Press("Continue"));  // the consent panel of the first launch
  // First launch: the free car, no coins, only the first level of each panel.
  ASSERT_TRUE(w.Press("StartBTN"));
  w.Frames(1);
  EXPECT_EQ(w.Text(kGarage + "/BuyBox/BuyText"), "Owned");
  EXPECT_EQ(w.Text(kGarage + "/CarName"), " Hatch");
  EXPECT_EQ(w.Text(kGarage + "/TopBar/Balance/Value"), "0");
  ASSERT_TRUE(w.Press("CarS"));
  ASSERT_TRUE(w.Press("ModeSelection", 1));
  w.Frames(1);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(w.engine().Find("/Canvas/StuntPanel/Grid/Level" + std::to_string(i))->GetComponent<UiButton>()->interactable,
              i == 0);
  ASSERT_TRUE(w.Press("BackStuntPanel"));
  ASSERT_TRUE(w.Press("ModeSelection", 0));
  w.Frames(1);
  EXPECT_EQ(ParkingButtons(w, 3), (std::vector<bool>{true, false, false}));

  // Parking level 0, driven to the bay and to a standstill.
  ASSERT_TRUE(w.Press("ParkingLevel", 0));
  ASSERT_TRUE(w.FramesUntilScene("FreeWorldScene"));
  ASSERT_TRUE(DriveParkingLevel0(w));
  ASSERT_NE(MyCarScript::CS, nullptr);
  const int score = MyCarScript::CS->CurrentScore;
  EXPECT_GT(score, 0);  // the drive picks up the lane's coins
  EXPECT_EQ(w.Pref("NumberOfCoin"), score + 100);
  EXPECT_EQ(w.Pref("LevelUnLock1"), 1);

  // Back in the menu: the reward and the next level.
  ASSERT_TRUE(w.Press("MainMenubutton"));
  ASSERT_TRUE(w.FramesUntilScene("MainMenuScene"));
  w.Frames(1);
  EXPECT_EQ(w.Text("/Canvas/MainMenuPanel/Balance/Value"), std::to_string(score + 100));
  ASSERT_TRUE(w.Press("StartBTN"));
  ASSERT_TRUE(w.Press("CarS"));
  ASSERT_TRUE(w.Press("ModeSelection", 0));
  w.Frames(1);
  EXPECT_EQ(ParkingButtons(w, 3), (std::vector<bool>{true, true, false}));
  ASSERT_TRUE(w.Press("BackParkingPanel"));
  ASSERT_TRUE(w.Press("ModeSelectionBack"));

  // Buy the cheapest car on sale, the Pickup (two back from the first), whose price is now below the
  // balance.
  ASSERT_TRUE(w.Press("PreviousCar"));
  ASSERT_TRUE(w.Press("PreviousCar"));
  EXPECT_EQ(w.Text(kGarage + "/BuyBox/BuyText"), "Get 90 To Buy This");
  w.Frames(1);
  ASSERT_TRUE(w.Press("AskToBuy"));
  ASSERT_TRUE(w.Press("UnlockCar"));
  EXPECT_EQ(w.Pref("NumberOfCoin"), score + 100 - 90);
  EXPECT_EQ(w.Text(kGarage + "/TopBar/Balance/Value"), std::to_string(score + 10));

  // Relaunch on the same data folder: the car is owned and selected, and goes on the road.
  w.Relaunch();
  EXPECT_EQ(w.Text("/Canvas/MainMenuPanel/Balance/Value"), std::to_string(score + 10));
  ASSERT_TRUE(w.Press("StartBTN"));
  w.Frames(1);
  EXPECT_EQ(w.Text(kGarage + "/CarName"), " Pickup");
  EXPECT_EQ(w.Text(kGarage + "/BuyBox/BuyText"), "Owned");
  EXPECT_TRUE(w.Shown("/Garage/GarageStand/CarModel4"));
  ASSERT_TRUE(w.Press("CarS"));
  ASSERT_TRUE(w.Press("ModeSelection", 0));
  w.Frames(1);
  ASSERT_TRUE(w.Press("ParkingLevel", 1));
  ASSERT_TRUE(w.FramesUntilScene("FreeWorldScene"));
  w.Frames(1);
  GameObject* car = w.engine().Find("/Cars/Car4");
  ASSERT_NE(car, nullptr);
  EXPECT_TRUE(car->shown());
  for (int other : {0, 1, 2, 3, 5}) EXPECT_FALSE(w.engine().Find("/Cars/Car" + std::to_string(other))->shown()) << other;
  const glm::vec3 start = w.engine().Find("/Modes/ParkingMode/ParkingLevel1/Start")->position();
  EXPECT_LT(glm::length(glm::vec2(car->position().x - start.x, car->position().z - start.z)), 0.5f);
  // The breaks showed ads exactly when they could.
  EXPECT_EQ(log.Count("HandleInterstitialOpened event received") > 0, fill);
  EXPECT_EQ(log.Count("HandleAdLoaded event received ") > 0, fill);
  EXPECT_GT(log.Count("Interstitial"), 3);
}

INSTANTIATE_TEST_SUITE_P(Ads, MenuEndToEnd, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "EveryAdFills" : "EveryAdFails"; });

}  // namespace
}  // namespace curb
