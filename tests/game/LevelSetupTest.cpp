// The gameplay scene's set-up for each mode, and what it does with saved values it cannot use.
#include <gtest/gtest.h>

#include "game/GameManager.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/vehicle/VehicleController.h"
#include "support/GameWorld.h"

namespace curb {
namespace {

using test::GameWorld;

// One row of the mode table: the saved mode that goes in, then what must be on show two frames
// after loading. The mode is also the index into the names used for the test titles, so it has to
// stay within 0 to 2.
struct ModeCase {
  int mode;
  bool parkingRoot, stuntRoot, freeRoot;
  bool hearts, timer, fuelGauge, cityItems, fuelOn;
  const char* sky;
  const char* level;
  const char* start;
};

class ModeSetup : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ModeSetup, ShowsTheModesRootsPanelsSkyAndFuelSwitch) {
  const ModeCase& c = GetParam();
  GameWorld w;
  // Car 1 rather than car 0, so that a scene which ignored the saved choice and left the first car
  // out would fail the checks on the cars below.
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", c.mode}, {"SelectedCar", 1}}));
  w.Frames(2);
  EXPECT_EQ(w.Shown("/Modes/ParkingMode"), c.parkingRoot);
  EXPECT_EQ(w.Shown("/Modes/StuntMode"), c.stuntRoot);
  EXPECT_EQ(w.Shown("/Modes/FreeWorld"), c.freeRoot);
  EXPECT_EQ(w.Shown("/Canvas/HealthBar"), c.hearts);
  EXPECT_EQ(w.Shown("/Canvas/TimerPanel"), c.timer);
  EXPECT_EQ(w.Shown("/Canvas/FuelSystemUI"), c.fuelGauge);
  EXPECT_EQ(w.Shown("/Modes/FreeWorld/FreeModeCityItem"), c.cityItems);
  EXPECT_EQ(w.engine.renderSettings().sky.name, c.sky);
  EXPECT_TRUE(w.Shown(c.level));
  EXPECT_TRUE(w.Shown("/Canvas/StartPanel"));
  EXPECT_EQ(w.Pref("MainMenu"), 0);

  // Only the selected car is on the road, on the level's start marker, and it is the one driven.
  EXPECT_FALSE(w.Shown("/Cars/Car0"));
  EXPECT_TRUE(w.Shown("/Cars/Car1"));
  EXPECT_EQ(&w.vehicle().gameObject(), w.Find("/Cars/Car1"));
  EXPECT_EQ(w.vehicle().fuelConsumption, c.fuelOn);
  const glm::vec3 start = w.Find(c.start)->position();
  const glm::vec3 at = w.Find("/Cars/Car1")->position();
  // The car has already been through two frames of physics, so its place is compared with a small
  // slack instead of exactly.
  EXPECT_NEAR(at.x, start.x, 0.05);
  EXPECT_NEAR(at.z, start.z, 0.05);
  EXPECT_NEAR(at.y, start.y, 0.5);  // settled on its springs
}

std::string ModeName(const ::testing::TestParamInfo<ModeCase>& info) {
  // gtest accepts only unique names made of letters, digits and underscores here, which is why
  // FreeDrive is written without a space.
  static const char* const kNames[] = {"Parking", "Stunt", "FreeDrive"};
  return kNames[info.param.mode];
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ModeSetup,
    ::testing::Values(
        ModeCase{0, true, false, true, true, true, false, false, false, "Day", "/Modes/ParkingMode/ParkingLevel0",
                 "/Modes/ParkingMode/ParkingLevel0/Start"},
        ModeCase{1, false, true, false, false, false, false, false, false, "Dusk", "/Modes/StuntMode/StuntLevel0",
                 "/Modes/StuntMode/StuntLevel0/Start"},
        ModeCase{2, false, false, true, false, false, true, true, true, "Day", "/Modes/FreeWorld/FreeLevel0",
                 "/Modes/FreeWorld/FreeLevel0/Start"}),
    ModeName);

// A plain TEST can share the suite name because the parameterised tests are registered under
// Modes/ModeSetup.
TEST(ModeSetup, EveryLevelIndexTheSavedKeysReachHasALevel) {
  // Two low indices and the last one of the 20 entries; index 0 is already covered by the mode
  // table.
  for (int level : {1, 2, 19}) {
    GameWorld w;
    ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 0}, {"ParkingLevel", level}}));
    w.Frames(1);
    EXPECT_EQ(w.gm().ParkingLevels.size(), 20u);
    EXPECT_EQ(w.gm().StuntLevel.size(), 20u);
    EXPECT_TRUE(w.gm().ParkingLevels[level]->shown());
    for (const std::string& line : w.log) EXPECT_EQ(line.find("has no entry"), std::string::npos) << line;
  }
}

TEST(ModeSetup, StaleSavedIndicesAreClampedWithOneLineEach) {
  GameWorld w;
  // All three values are out of range, on both sides: mode 7 becomes 2, car 99 becomes 5 and level
  // -4 becomes 0. FreeLevels matters here because the corrected mode is free drive.
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 7}, {"SelectedCar", 99}, {"FreeLevels", -4}}));
  w.Frames(2);
  EXPECT_EQ(w.Pref("ModeSelection"), 2);
  EXPECT_EQ(w.LogCount("level: saved ModeSelection = 7 is not a mode; using mode 2"), 1);
  EXPECT_TRUE(w.Shown("/Cars/Car5"));  // the last car of the garage
  EXPECT_TRUE(w.Shown("/Modes/FreeWorld/FreeLevel0"));
  int clampLines = 0;
  for (const std::string& line : w.log) clampLines += line.find("has no entry in") != std::string::npos;
  EXPECT_EQ(clampLines, 2);  // SelectedCar, and FreeLevels once: the clamped index is saved back
  EXPECT_EQ(w.Pref("FreeLevels"), 0);
}

TEST(ModeSetup, StartPanelHidesAfterThreeUnpausedSeconds) {
  GameWorld w;
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 1}}));
  w.Frames(60);
  w.gm().PauseButton();
  // At 60 frames a second this pause alone outlasts three seconds, so a countdown that kept
  // running while paused would already have hidden the panel.
  w.Frames(300);
  EXPECT_TRUE(w.Shown("/Canvas/StartPanel"));
  w.gm().ResumeButton();
  // Unpaused frames now total 60 + 110 = 170, just short of the 180 in three seconds; the 15 after
  // that make 185.
  w.Frames(110);
  EXPECT_TRUE(w.Shown("/Canvas/StartPanel"));
  w.Frames(15);
  EXPECT_FALSE(w.Shown("/Canvas/StartPanel"));
}

}  // namespace
}  // namespace curb

namespace curb {
namespace {

// Each parking level paints exactly one bay, the one its finish volumes stand in: drawn only, so it
// changes nothing a drive does.
TEST(ModeSetup, EachParkingLevelPaintsTheBayItsFinishStandsIn) {
  GameWorld w;
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 0}, {"parkingmode", 1}}));
  for (int n = 0; n < 20; ++n) {
    SCOPED_TRACE("parking level " + std::to_string(n));
    const std::string level = "/Modes/ParkingMode/ParkingLevel" + std::to_string(n);
    GameObject* root = w.Find(level);
    ASSERT_NE(root, nullptr);
    int painted = 0;
    for (GameObject* c : root->children()) painted += c->name() == "GoalBay";
    EXPECT_EQ(painted, 1);
    GameObject* paint = w.Find(level + "/GoalBay");
    GameObject* finish = w.Find(level + "/LevelComplete");
    ASSERT_TRUE(paint && finish);
    EXPECT_NEAR(paint->position().x, finish->position().x, 0.01f);
    EXPECT_NEAR(paint->position().z, finish->position().z, 0.01f);
    // On the bay's floor: the ground, or a roof deck's top (the finish volume stands 0.9 m above it).
    EXPECT_NEAR(paint->position().y, finish->position().y - 0.88f, 0.05f) << "on the bay's floor";
    EXPECT_TRUE(paint->components().size() == 1 && paint->GetComponent<MeshRenderer>()) << "drawn, nothing more";
  }
}

}  // namespace
}  // namespace curb
