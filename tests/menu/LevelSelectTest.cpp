// The level buttons of the parking and stunt panels on the real menu scene.
#include <gtest/gtest.h>

#include "menu/LevelUnLockButtons.h"
#include "menu/MenuWorld.h"
#include "platform/ui/UiWidgets.h"
#include "state/SavedKeys.h"
#include "support/GameWorld.h"

namespace curb {
namespace {

using test::MenuWorld;

// Usable flags of a panel's 20 buttons after the panel is opened once.
std::vector<bool> Usable(MenuWorld& w, int mode) {
  const char* panel = mode == 0 ? "/Canvas/ParkingPanel" : "/Canvas/StuntPanel";
  EXPECT_TRUE(w.Press("ModeSelection", mode));
  w.Frames(1);
  std::vector<bool> usable;
  for (int i = 0; i < 20; ++i) {
    auto* b = w.engine().Find(std::string(panel) + "/Grid/Level" + std::to_string(i))->GetComponent<UiButton>();
    usable.push_back(b->interactable);
    // Locked buttons look locked.
    EXPECT_EQ(b->sprite, b->interactable ? "" : LevelUnLockButtons::kLockedSprite) << i;
  }
  EXPECT_TRUE(w.Press(mode == 0 ? "BackParkingPanel" : "BackStuntPanel"));
  return usable;
}

std::vector<bool> Open(std::initializer_list<int> levels) {
  std::vector<bool> v(20, false);
  for (int l : levels) v[l] = true;
  return v;
}

void ToModePanel(MenuWorld& w) {
  ASSERT_TRUE(w.Press("StartBTN"));
  ASSERT_TRUE(w.Press("CarS"));
}

TEST(LevelSelect, FirstLaunchOpensOnlyTheFirstLevelOfEachPanel) {
  MenuWorld w;
  ToModePanel(w);
  EXPECT_EQ(w.engine().prefs().HasKey("LevelUnLock0"), false);
  EXPECT_EQ(Usable(w, 0), Open({0}));
  EXPECT_EQ(Usable(w, 1), Open({0}));
  EXPECT_EQ(w.Pref("LevelUnLock0"), 1);
  EXPECT_EQ(w.Pref("StuntLevelUnLock0"), 1);
}

TEST(LevelSelect, OnlyAOneUnlocksAndOddValuesAreLeftAsTheyAreWithOneLine) {
  MenuWorld w;
  for (auto [key, value] : std::initializer_list<std::pair<const char*, int>>{
           {"LevelUnLock1", 1}, {"LevelUnLock2", 2}, {"LevelUnLock3", -1}, {"LevelUnLock4", 0},
           {"LevelUnLock7", 1}, {"LevelUnLock25", 1}, {"StuntLevelUnLock1", 1}})
    w.engine().prefs().SetInt(key, value);
  w.Relaunch();
  ToModePanel(w);
  LogCapture log;
  EXPECT_EQ(Usable(w, 0), Open({0, 1, 7}));
  EXPECT_EQ(Usable(w, 1), Open({0, 1}));
  EXPECT_TRUE(log.Has("level select: saved LevelUnLock2 = 2 is neither 0 nor 1; level 2 stays locked"));
  EXPECT_TRUE(log.Has("level select: saved LevelUnLock3 = -1 is neither 0 nor 1; level 3 stays locked"));
  int lines = 0;
  for (const std::string& l : log.lines()) lines += l.rfind("level select:", 0) == 0;
  EXPECT_EQ(lines, 2);
  EXPECT_EQ(w.Pref("LevelUnLock2"), 2);  // saved progress is not rewritten
}

// The buttons are set when the panel is first shown in a visit; a new unlock shows on the next visit.
TEST(LevelSelect, ButtonsAreSetOncePerVisit) {
  MenuWorld w;
  ToModePanel(w);
  EXPECT_EQ(Usable(w, 0), Open({0}));
  w.engine().prefs().SetInt(keys::LevelUnLock(1), 1);
  EXPECT_EQ(Usable(w, 0), Open({0}));
  w.Relaunch();
  ToModePanel(w);
  EXPECT_EQ(Usable(w, 0), Open({0, 1}));
  EXPECT_EQ(Usable(w, 1), Open({0}));
}

// Each button shows locked, open or completed from the saved keys, the same after a relaunch; a
// completed key beside a level that reads locked shows the lock. The stunt panel keeps its own keys.
TEST(LevelSelect, EachButtonIsMarkedLockedOpenOrCompletedFromTheSavedKeys) {
  MenuWorld w;
  for (auto [key, value] : std::initializer_list<std::pair<const char*, int>>{
           {"LevelUnLock1", 1}, {"LevelUnLock2", 1}, {"LevelCompleted0", 1}, {"LevelCompleted1", 1},
           {"LevelCompleted5", 1}, {"StuntLevelUnLock1", 1}, {"StuntLevelCompleted1", 1}})
    w.engine().prefs().SetInt(key, value);
  const struct {
    int mode, level;
    LevelMark mark;
  } cases[] = {{0, 0, LevelMark::Completed}, {0, 1, LevelMark::Completed}, {0, 2, LevelMark::Open},
               {0, 3, LevelMark::Locked},    {0, 5, LevelMark::Locked},    {1, 0, LevelMark::Open},
               {1, 1, LevelMark::Completed}, {1, 2, LevelMark::Locked}};
  for (int launch = 0; launch < 2; ++launch) {
    SCOPED_TRACE(launch == 0 ? "first launch" : "after a relaunch");
    w.Relaunch();
    ToModePanel(w);
    for (int mode : {0, 1}) {
      ASSERT_TRUE(w.Press("ModeSelection", mode));
      w.Frames(1);
      const char* panel = mode == 0 ? "/Canvas/ParkingPanel" : "/Canvas/StuntPanel";
      auto* select = w.engine().Find(panel)->GetComponent<LevelUnLockButtons>();
      ASSERT_NE(select, nullptr);
      for (const auto& c : cases) {
        if (c.mode != mode) continue;
        SCOPED_TRACE(std::string(panel) + " level " + std::to_string(c.level));
        EXPECT_EQ(select->Mark(c.level), c.mark);
        const std::string button = std::string(panel) + "/Grid/Level" + std::to_string(c.level);
        EXPECT_EQ(w.Shown(button + "/" + LevelUnLockButtons::kMarkChild), c.mark == LevelMark::Completed);
        EXPECT_NE(w.engine().Find(button + "/" + LevelUnLockButtons::kResultChild), nullptr) << "a place for the result";
        EXPECT_EQ(w.engine().Find(button)->GetComponent<UiButton>()->interactable, c.mark != LevelMark::Locked);
      }
      ASSERT_TRUE(w.Press(mode == 0 ? "BackParkingPanel" : "BackStuntPanel"));
    }
  }
  EXPECT_EQ(w.Pref("LevelCompleted5"), 1) << "saved progress is not rewritten";
}

// Completing a level writes its completed key where the next level's unlock is written, and nothing
// for the levels not played.
TEST(LevelSelect, CompletingALevelMarksItCompleted) {
  test::GameWorld w;
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 0}, {"ParkingLevel", 0}, {"parkingmode", 1}}));
  w.Drive("parking-0");
  ASSERT_TRUE(w.RunUntil([&] { return w.Shown("/Canvas/LevelCompletePanel"); }, 600));
  EXPECT_EQ(w.Pref("LevelUnLock1"), 1);
  EXPECT_EQ(w.Pref("LevelCompleted0"), 1);
  EXPECT_EQ(w.Pref("LevelCompleted1"), 0);
  EXPECT_EQ(w.Pref("StuntLevelCompleted0"), 0);
}

// A completed level's button shows its best grade in stars beside the tick; a level without a grade
// (completed before grades were kept), or with a damaged one, or not completed, shows none.
TEST(LevelSelect, CompletedLevelsShowTheirBestStars) {
  MenuWorld w;
  for (auto [key, value] : std::initializer_list<std::pair<const char*, int>>{
           {"LevelUnLock1", 1}, {"LevelUnLock2", 1}, {"LevelUnLock3", 1}, {"LevelUnLock4", 1},
           {"LevelCompleted0", 1}, {"LevelBestStars0", 3}, {"LevelCompleted1", 1}, {"LevelBestStars1", 1},
           {"LevelCompleted2", 1}, {"LevelBestStars3", 2}, {"LevelCompleted4", 1}, {"LevelBestStars4", 7},
           {"StuntLevelUnLock1", 1}, {"StuntLevelCompleted0", 1}, {"StuntLevelBestStars0", 2}})
    w.engine().prefs().SetInt(key, value);
  w.Relaunch();
  ToModePanel(w);
  const struct {
    int mode, level, stars;
  } cases[] = {{0, 0, 3}, {0, 1, 1}, {0, 2, 0}, {0, 3, 0}, {0, 4, 0}, {0, 5, 0}, {1, 0, 2}, {1, 1, 0}};
  for (int mode : {0, 1}) {
    ASSERT_TRUE(w.Press("ModeSelection", mode));
    w.Frames(1);
    const char* panel = mode == 0 ? "/Canvas/ParkingPanel" : "/Canvas/StuntPanel";
    auto* select = w.engine().Find(panel)->GetComponent<LevelUnLockButtons>();
    for (const auto& c : cases) {
      if (c.mode != mode) continue;
      SCOPED_TRACE(std::string(panel) + " level " + std::to_string(c.level));
      EXPECT_EQ(select->Stars(c.level), c.stars);
      const std::string result = std::string(panel) + "/Grid/Level" + std::to_string(c.level) + "/" +
                                 LevelUnLockButtons::kResultChild;
      EXPECT_EQ(w.Shown(result), c.stars > 0);
      for (int s = 0; s < 3 && c.stars > 0; ++s) {
        auto* star = w.engine().Find(result + "/" + LevelUnLockButtons::kStarChild + std::to_string(s))->GetComponent<UiImage>();
        EXPECT_EQ(star->sprite, s < c.stars ? LevelUnLockButtons::kStarFull : LevelUnLockButtons::kStarEmpty) << s;
      }
    }
    ASSERT_TRUE(w.Press(mode == 0 ? "BackParkingPanel" : "BackStuntPanel"));
  }
  EXPECT_EQ(w.Pref("LevelBestStars4"), 7) << "a damaged value is shown as none, not rewritten";
}

}  // namespace
}  // namespace curb
