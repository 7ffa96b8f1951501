// A level's name on the start panel: the caption's form, and the real gameplay scene showing the name
// its level object carries, for a parking level and a stunt course.
#include <gtest/gtest.h>

#include "game/LevelTitle.h"
#include "game/StartPanelTitle.h"
#include "support/GameWorld.h"

namespace curb {
namespace {

using test::GameWorld;

TEST(LevelTitle, TheStartCaptionCountsFromOneAndFallsBackWithoutAName) {
  struct Case {
    int index;
    const char* title;
    const char* want;
  } cases[] = {
      {5, "Roof Deck", "Level 6 - Roof Deck"},
      {0, "Drawbridge Run", "Level 1 - Drawbridge Run"},
      {19, "Three-Point Turn", "Level 20 - Three-Point Turn"},
      {3, "", "Get ready!"},
      {-1, "Roof Deck", "Get ready!"},
  };
  for (const Case& c : cases) EXPECT_EQ(LevelTitle::StartCaption(c.index, c.title), c.want) << c.index << c.title;
}

TEST(LevelTitle, ALongCaptionIsSetSmallerToFitThePanel) {
  const std::string fits(StartPanelTitle::kFitChars, 'x');
  EXPECT_EQ(StartPanelTitle::FittedSize("Get ready!", 50), 50);
  EXPECT_EQ(StartPanelTitle::FittedSize(fits, 50), 50);
  EXPECT_FLOAT_EQ(StartPanelTitle::FittedSize(fits + fits, 50), 25);
  // The longest: "Level 20 - " and a name of 20 characters.
  EXPECT_LT(StartPanelTitle::FittedSize("Level 20 - " + std::string(20, 'x'), 50), 40);
}

TEST(LevelTitle, TheStartPanelNamesTheLevelBeingPlayed) {
  struct Case {
    int mode;
    const char* levelKey;
    int level;
    const char* levelPath;
  } cases[] = {
      {0, "ParkingLevel", 6, "/Modes/ParkingMode/ParkingLevel6"},
      {1, "StuntLevels", 13, "/Modes/StuntMode/StuntLevel13"},
  };
  GameWorld w;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levelKey);
    ASSERT_TRUE(
        w.Load("FreeWorldScene", {{"ModeSelection", c.mode}, {c.levelKey, c.level}, {"parkingmode", c.mode == 0}}));
    w.Frames(2);
    ASSERT_TRUE(w.Shown("/Canvas/StartPanel"));
    const LevelTitle* title = w.Find(c.levelPath)->GetComponent<LevelTitle>();
    ASSERT_NE(title, nullptr);
    ASSERT_FALSE(title->title.empty());
    EXPECT_EQ(w.Text("/Canvas/StartPanel/Title"), "Level " + std::to_string(c.level + 1) + " - " + title->title);
  }
}

}  // namespace
}  // namespace curb
