// The level buttons of the parking and stunt panels on the real menu scene.
#include <gtest/gtest.h>

#include "menu/LevelUnLockButtons.h"
#include "menu/MenuWorld.h"
#include "state/SavedKeys.h"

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

}  // namespace
}  // namespace curb
