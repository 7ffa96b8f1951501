// The background load of the gameplay scene behind the menu's loading screen, and the animated
// loading indicator.
#include <gtest/gtest.h>

#include <fstream>

#include "app/ComponentCatalogue.h"
#include "game/GameManager.h"
#include "menu/MenuWorld.h"
#include "menu/loadingtext.h"
#include "platform/ui/UiWidgets.h"
#include "support/TestWorld.h"

namespace curb {
namespace {

using test::MenuWorld;

void ToParkingPanel(MenuWorld& w) {
  for (auto [op, arg] : {std::pair{"StartBTN", -1}, {"CarS", -1}, {"ModeSelection", 0}}) ASSERT_TRUE(w.Press(op, arg));
  w.Frames(1);
}

// The gameplay scene is built while the menu goes on running its frames, and replaces it once built;
// the bar and the label show a whole number, 0 for the whole load, logged once per step.
TEST(MenuLoading, TheMenuKeepsRunningUntilTheGameplaySceneReplacesIt) {
  MenuWorld w;
  ToParkingPanel(w);
  LogCapture log;
  ASSERT_TRUE(w.Press("ParkingLevel", 0));
  EXPECT_TRUE(w.Shown("/Canvas/LoadingScreen"));
  EXPECT_TRUE(w.Shown("/Canvas/ParkingPanel"));
  int menuFrames = 0;
  while (w.engine().sceneName() == "MainMenuScene" && menuFrames < 600) {
    EXPECT_EQ(w.Text("/Canvas/LoadingScreen/LoadingText"), "0%");
    EXPECT_EQ(w.engine().Find("/Canvas/LoadingScreen/LoadingSlider")->GetComponent<UiSlider>()->value, 0.0f);
    w.Frames(1);
    ++menuFrames;
  }
  ASSERT_EQ(w.engine().sceneName(), "FreeWorldScene");
  EXPECT_GE(menuFrames, 1);
  // One line at the first step and one in every menu frame, the switching one included.
  EXPECT_EQ(log.Count("0"), menuFrames + 1);
  EXPECT_EQ(log.Count("1"), 0);
  EXPECT_NE(GameManager::GM, nullptr);
  EXPECT_EQ(w.Pref("MainMenu"), 0);
}

// A gameplay scene that cannot be loaded must not leave the player on a loading screen for ever.
TEST(MenuLoading, AFailedLoadGoesBackToTheLevelPanel) {
  test::TempDir assets;
  std::filesystem::copy(CURB_TEST_ASSETS, assets.path(), std::filesystem::copy_options::recursive);
  std::ofstream(assets.path() / "scenes" / "FreeWorldScene.json") << "{ \"objects\": [ { \"name\": ";
  MenuWorld w({.assets = assets.path()});
  ToParkingPanel(w);
  LogCapture log;
  ASSERT_TRUE(w.Press("ParkingLevel", 0));
  w.ClearSounds();
  w.Frames(5);
  EXPECT_EQ(w.engine().sceneName(), "MainMenuScene");
  EXPECT_FALSE(w.Shown("/Canvas/LoadingScreen"));
  EXPECT_TRUE(w.Shown("/Canvas/ParkingPanel"));
  EXPECT_TRUE(log.Has("menu: FreeWorldScene could not be loaded; back to the level panel"));
  EXPECT_EQ(w.Plays("music"), 1);
  EXPECT_TRUE(w.Press("ParkingLevel", 0));  // the player can try again
}

TEST(LoadingIndicator, StatusWordsByPercent) {
  struct Case {
    int percent;
    const char* words;
  } cases[] = {{0, ""},           {1, "Loading..."},     {33, "Loading..."},     {34, "Downloading..."},
               {67, "Downloading..."}, {68, "Please wait..."}, {100, "Please wait..."}};
  for (const Case& c : cases) EXPECT_EQ(loadingtext::StatusWords(c.percent), c.words) << c.percent;
}

struct IndicatorWorld : test::TestWorld {
  IndicatorWorld() {
    RegisterAllComponents();
    WriteScene("Loading", R"({"objects": [
      {"name": "Panel", "children": [
        {"name": "Fill", "components": [{"type": "UiImage", "fillAmount": 0.7},
          {"type": "loadingtext", "speed": 0.5, "text": "/Panel/Percent", "textNormal": "/Panel/Words"}]},
        {"name": "Percent", "components": [{"type": "UiText", "text": "?"}]},
        {"name": "Words", "components": [{"type": "UiText", "text": "start"}]}]}]})");
    EXPECT_TRUE(engine.LoadSceneNow("Loading"));
  }
  std::string Text(const char* path) { return engine.Find(path)->GetComponent<UiText>()->text; }
};

TEST(LoadingIndicator, FillsWithGameTimeAndStopsFull) {
  IndicatorWorld w;
  w.Frames(1);  // the start empties the fill; the first frame adds 0.5/60
  EXPECT_EQ(w.Text("/Panel/Percent"), "0%");
  EXPECT_EQ(w.Text("/Panel/Words"), "start");  // 0 leaves the words alone
  EXPECT_EQ(loadingtext::ParkLoading, w.engine.Find("/Panel/Fill")->GetComponent<loadingtext>());
  w.Frames(39);  // 40 frames: 0.333
  EXPECT_EQ(w.Text("/Panel/Percent"), "33%");
  EXPECT_EQ(w.Text("/Panel/Words"), "Loading...");
  w.Frames(1);  // about 0.68 s
  EXPECT_EQ(w.Text("/Panel/Percent"), "34%");
  EXPECT_EQ(w.Text("/Panel/Words"), "Downloading...");
  w.engine.SetTimeScale(0);
  w.Frames(30);
  EXPECT_EQ(w.Text("/Panel/Percent"), "34%");
  w.engine.SetTimeScale(1);
  w.engine.Find("/Panel")->SetShown(false);
  w.Frames(30);
  w.engine.Find("/Panel")->SetShown(true);
  w.Frames(1);
  EXPECT_EQ(w.Text("/Panel/Percent"), "35%");  // frozen while hidden, not started again
  w.Frames(200);
  EXPECT_EQ(w.Text("/Panel/Percent"), "100%");
  EXPECT_EQ(w.Text("/Panel/Words"), "Please wait...");
  EXPECT_FLOAT_EQ(w.engine.Find("/Panel/Fill")->GetComponent<UiImage>()->fillAmount, 1.0f);
}

// The menu's loading-advert panel carries one; the ad service shows the panel.
TEST(LoadingIndicator, TheMenuAdvertPanelAnimatesWhenShown) {
  MenuWorld w;
  w.engine().Find("/Canvas/loading_advert_panel")->SetShown(true);
  w.Frames(125);  // full after two seconds
  EXPECT_EQ(w.Text("/Canvas/loading_advert_panel/Percent"), "100%");
  EXPECT_EQ(w.Text("/Canvas/loading_advert_panel/Status"), "Please wait...");
}

}  // namespace
}  // namespace curb
