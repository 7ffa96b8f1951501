// Every parking and stunt level against its recorded drives, headless through the real physics: the
// autopilot's drive completes the level and unlocks the next before the countdown runs out; holding
// the throttle with the wheel untouched never completes a level, and ramming into the bay at speed
// costs a heart and does not park the car.
#include <gtest/gtest.h>

#include <string>

#include "game/MyCarScript.h"
#include "game/TimerScript.h"
#include "support/GameWorld.h"

namespace curb {
namespace {

using test::GameWorld;

struct LevelCase {
  int mode;  // 0 parking, 1 stunt
  int level;
  std::string Name() const { return (mode == 0 ? "Parking" : "Stunt") + std::to_string(level); }
};

std::vector<LevelCase> AllLevels(bool parkingOnly = false) {
  std::vector<LevelCase> cases;
  for (int mode = 0; mode < (parkingOnly ? 1 : 2); ++mode)
    for (int level = 0; level < 20; ++level) cases.push_back({mode, level});
  return cases;
}

void Load(GameWorld& w, const LevelCase& c) {
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", c.mode},
                                        {c.mode == 0 ? "ParkingLevel" : "StuntLevels", c.level},
                                        {"parkingmode", c.mode == 0 ? 1 : 0}}));
}

std::string TrackOf(const LevelCase& c) { return (c.mode == 0 ? "parking-" : "stunt-") + std::to_string(c.level); }

class RecordedDrive : public ::testing::TestWithParam<LevelCase> {};

TEST_P(RecordedDrive, CompletesTheLevelAndUnlocksTheNext) {
  const LevelCase c = GetParam();
  GameWorld w;
  Load(w, c);
  w.Drive(TrackOf(c));
  EXPECT_TRUE(w.Shown("/Canvas/LevelCompletePanel"));
  EXPECT_FALSE(w.Shown("/Canvas/LevelFailPanel"));
  const std::string next = (c.mode == 0 ? "LevelUnLock" : "StuntLevelUnLock") + std::to_string(c.level + 1);
  EXPECT_EQ(w.Pref(next), 1);
  if (c.mode == 0) {
    ASSERT_NE(TimerScript::timer, nullptr);
    EXPECT_GT(TimerScript::timer->timeRemaining, 0.0f);
    EXPECT_EQ(w.car().Health, 3);
  }
  // The grade is saved: the autopilot's clean drive, which the thresholds were derived from, earns three
  // stars, and a course drive that fell once two (after new drives are recorded: tools/regen --only
  // grades derives the thresholds again).
  const std::string stem = (c.mode == 0 ? "LevelBest" : "StuntLevelBest");
  EXPECT_EQ(w.Pref(stem + "Stars" + std::to_string(c.level)), w.car().ResetsUsed == 0 ? 3 : 2);
  EXPECT_LE(w.car().ResetsUsed, c.mode == 0 ? 0 : 1);
  EXPECT_GT(w.Pref(stem + "Time" + std::to_string(c.level)), 0);
  if (c.mode == 0) {
    EXPECT_GT(w.Pref("LevelBestPrecision" + std::to_string(c.level)), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, RecordedDrive, ::testing::ValuesIn(AllLevels()),
                         [](const auto& info) { return info.param.Name(); });

class ThrottleOnly : public ::testing::TestWithParam<LevelCase> {};

TEST_P(ThrottleOnly, NeverCompletesTheLevel) {
  GameWorld w;
  Load(w, GetParam());
  bool completed = false;
  w.Drive("throttle-only", [&] { completed = completed || w.Shown("/Canvas/LevelCompletePanel"); });
  EXPECT_FALSE(completed);
  EXPECT_EQ(w.Pref((GetParam().mode == 0 ? "LevelUnLock" : "StuntLevelUnLock") + std::to_string(GetParam().level + 1)), 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, ThrottleOnly, ::testing::ValuesIn(AllLevels()),
                         [](const auto& info) { return info.param.Name(); });

class RammingTheBay : public ::testing::TestWithParam<LevelCase> {};

TEST_P(RammingTheBay, CostsAHeartAndDoesNotPark) {
  GameWorld w;
  Load(w, GetParam());
  bool completed = false;
  w.Drive(TrackOf(GetParam()) + "-ram", [&] { completed = completed || w.Shown("/Canvas/LevelCompletePanel"); });
  EXPECT_FALSE(completed);
  EXPECT_LT(w.car().Health, 3);
}

INSTANTIATE_TEST_SUITE_P(Levels, RammingTheBay, ::testing::ValuesIn(AllLevels(true)),
                         [](const auto& info) { return info.param.Name(); });

}  // namespace
}  // namespace curb
