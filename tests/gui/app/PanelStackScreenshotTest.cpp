// Stacked panels in the real window: the panel on top is drawn, the one beneath it is not. Fuel with
// pause: the pause panel's green Resume shows and the out-of-fuel panel's orange Refuel is gone. The
// speed-camera view with pause: the view's blue Drive On button, below the pause panel, is gone while
// paused. A failed level: the fail panel stands over the level, even and dark red, with its orange
// Try Again, and the reason written on it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "GuiFixture.h"
#include "app/AdServices.h"
#include "app/GameWindow.h"
#include "app/Runtime.h"
#include "game/GameManager.h"
#include "game/MyCarScript.h"
#include "game/TimerScript.h"
#include "platform/scene/Engine.h"
#include "platform/core/Image.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiModal.h"
#include "platform/vehicle/VehicleController.h"
#include "support/TestWorld.h"

namespace curb::test {
namespace {

struct Window {
  TempDir dir;
  std::unique_ptr<Runtime> runtime;

  bool Open(int mode) {
    RuntimeConfig config;
    config.assetsDir = CURB_TEST_ASSETS;
    config.dataDir = dir.path();
    config.window = true;
    config.keepFrames = true;
    config.prefs = {{"ModeSelection", mode}, {"parkingmode", mode == 0}};
    // An ad server that fills nothing: these pictures are of the panels (pausing asks for an
    // interstitial, whose loading panel would cover them; the ad flow has its own screenshots).
    config.settings.emplace(kAdServerSetting, "file://" + (dir.path() / "no-ads").string());
    std::string why;
    runtime = Runtime::Create(config, &why);
    EXPECT_TRUE(runtime) << why;
    return runtime && engine().LoadSceneNow("FreeWorldScene");
  }
  Engine& engine() { return runtime->engine(); }
  void Frames(int n) { runtime->Frames(n); }
  Image Shot(const std::string& name) {
    const auto file = ShotDir() / (name + ".png");
    EXPECT_TRUE(runtime->window()->SaveScreenshot(file));
    std::string why;
    return DecodeImageFile(file, &why);
  }
  glm::ivec2 Point(const std::string& path, glm::vec2 in) {
    const UiRect r = Rect(path);
    return glm::ivec2(r.min + r.size * in);
  }
  UiRect Rect(const std::string& path) {
    std::vector<UiNode> nodes;
    LayoutUi(engine(), CanvasFor({1280, 720}), nodes);
    for (const UiNode& n : nodes)
      if (n.element->gameObject().path() == path) return n.rect;
    ADD_FAILURE() << path << " is not drawn";
    return {};
  }
};

// The spread of colours in a patch of the screen: the largest channel difference from its mean.
int Spread(const Image& image, glm::ivec2 from, glm::ivec2 to) {
  glm::dvec3 sum(0);
  int n = 0;
  for (int y = from.y; y < to.y; ++y)
    for (int x = from.x; x < to.x; ++x, ++n) {
      const Rgb c = PixelAt(image, {x, y});
      sum += glm::dvec3(c.r, c.g, c.b);
    }
  const glm::dvec3 mean = sum / double(std::max(n, 1));
  int spread = 0;
  for (int y = from.y; y < to.y; ++y)
    for (int x = from.x; x < to.x; ++x)
      spread = std::max(spread, ColorDistance(PixelAt(image, {x, y}), Rgb{int(mean.r), int(mean.g), int(mean.b)}));
  return spread;
}

class PanelStackShot : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
  }
};

TEST_F(PanelStackShot, PauseOverTheFuelPanelHidesTheFuelPanel) {
  Window w;
  ASSERT_TRUE(w.Open(2));
  w.Frames(20);
  VehicleController::current->fuelLevel = 0;
  w.Frames(3);
  ASSERT_TRUE(w.engine().Find("/Canvas/Fuelpanel")->shown());
  // Left of the label, inside the first button of either panel.
  const glm::ivec2 at = w.Point("/Canvas/Fuelpanel/Refuel", {0.12f, 0.5f});
  const Rgb refuel = PixelAt(w.Shot("panels-fuel"), at);
  EXPECT_GT(refuel.r, refuel.g + 40) << "the orange Refuel button";
  ASSERT_TRUE(PressBack());  // Escape over the fuel panel pauses
  w.Frames(3);
  const Image paused = w.Shot("panels-fuel-paused");
  ExpectNotBlank(paused, "fuel with pause");
  const Rgb under = PixelAt(paused, at);
  EXPECT_FALSE(under.r > under.g + 40) << "the orange Refuel button still shows under the pause panel";
  const Rgb resume = PixelAt(paused, w.Point("/Canvas/LevelPasuePanel/Resume", {0.12f, 0.5f}));
  EXPECT_GT(resume.g, resume.r + 40) << "the green Resume button";
  EXPECT_EQ(w.engine().timeScale(), 0.0f);
}

TEST_F(PanelStackShot, PauseOverTheSpeedCameraViewHidesTheView) {
  Window w;
  ASSERT_TRUE(w.Open(2));
  w.Frames(20);
  GameManager::GM->SpeedCameraFun();
  w.Frames(3);
  const glm::ivec2 at = w.Point("/Canvas/SpeedCameraPanel/Close", {0.1f, 0.5f});
  const Rgb open = PixelAt(w.Shot("panels-speedcamera"), at);
  EXPECT_GT(open.b, open.r + 80) << "the blue Drive On button";
  ASSERT_TRUE(PressBack());  // Escape in the speed-camera view pauses
  w.Frames(3);
  const Rgb paused = PixelAt(w.Shot("panels-speedcamera-paused"), at);
  EXPECT_GT(ColorDistance(open, paused), 60) << "the view's button still shows under the pause panel";
  ASSERT_TRUE(PressBack());  // and Escape resumes into the view
  w.Frames(3);
  EXPECT_LT(ColorDistance(open, PixelAt(w.Shot("panels-speedcamera-resumed"), at)), 30);
}

// At 150% text the complete panel's three lines stay above Next Level: the strip between the last line
// and the button is bare panel, and the new balance is written.
TEST_F(PanelStackShot, TheCompletePanelAtLargeTextKeepsItsLinesClearOfNextLevel) {
  Window w;
  ASSERT_TRUE(w.Open(0));
  w.engine().display().textScale = 1.5f;
  w.Frames(20);
  w.engine().Find("/Canvas/LevelCompletePanel")->SetShown(true);
  w.Frames(10);
  const Image shot = w.Shot("panels-complete-large-text");
  ExpectNotBlank(shot, "complete panel");
  const UiRect balance = w.Rect("/Canvas/LevelCompletePanel/Balance");
  const UiRect next = w.Rect("/Canvas/LevelCompletePanel/Next");
  EXPECT_GT(Spread(shot, glm::ivec2(balance.min), glm::ivec2(balance.min + balance.size)), 80) << "no balance written";
  const int gapTop = int(balance.min.y + balance.size.y) + 1, gapBottom = int(next.min.y) - 1;
  ASSERT_GT(gapBottom, gapTop) << "the balance line and the button touch";
  EXPECT_LT(Spread(shot, {int(next.min.x), gapTop}, {int(next.min.x + next.size.x), gapBottom}), 16)
      << "text runs into the gap above Next Level";
}

TEST_F(PanelStackShot, TheFailPanelStandsOverTheLevelAndSaysWhy) {
  struct Case {
    const char* what;
    bool hearts;  // else the countdown runs out
  };
  std::vector<Image> reasons;
  for (const Case& c : {Case{"out of hearts", true}, Case{"out of time", false}}) {
    SCOPED_TRACE(c.what);
    Window w;
    ASSERT_TRUE(w.Open(0));
    w.Frames(20);
    if (c.hearts) {
      GameObject* cone = w.engine().Find("/Modes/ParkingMode/ParkingLevel0/ConeGateR");
      for (int hit = 0; hit < 3; ++hit) {
        MyCarScript::CS->OnContactBegin(*cone);
        MyCarScript::CS->OnContactContinue(*cone);
        MyCarScript::CS->OnContactEnd(*cone);
      }
    } else {
      TimerScript::timer->timeRemaining = 0.5f;
    }
    for (int i = 0; i < 200 && !w.engine().Find("/Canvas/LevelFailPanel")->shown(); ++i) w.Frames(1);
    ASSERT_TRUE(w.engine().Find("/Canvas/LevelFailPanel")->shown());
    w.Frames(20);  // the red veil is gone (0.3 s)
    const Image shot = w.Shot(c.hearts ? "panels-fail-hearts" : "panels-fail-time");
    ExpectNotBlank(shot, c.what);
    EXPECT_EQ(TopModal()->gameObject().path(), "/Canvas/LevelFailPanel");
    // The panel's empty margin is one even dark red: the level does not show through it.
    const UiRect panel = w.Rect("/Canvas/LevelFailPanel");
    const glm::ivec2 from = glm::ivec2(panel.min + panel.size * glm::vec2(0.02f, 0.35f));
    const glm::ivec2 to = glm::ivec2(panel.min + panel.size * glm::vec2(0.06f, 0.6f));
    const Rgb margin = PixelAt(shot, from);
    EXPECT_GT(margin.r, margin.g + 25) << "the panel's dark red";
    EXPECT_GT(margin.r, margin.b + 25);
    EXPECT_LT(Spread(shot, from, to), 16) << "something shows through the panel";
    const Rgb again = PixelAt(shot, w.Point("/Canvas/LevelFailPanel/Restart", {0.1f, 0.5f}));
    EXPECT_GT(again.r, again.b + 80) << "the orange Try Again button";
    // The reason is written: its line holds the light text on the panel, and differs case to case.
    const UiRect reason = w.Rect("/Canvas/LevelFailPanel/Reason");
    EXPECT_GT(Spread(shot, glm::ivec2(reason.min), glm::ivec2(reason.min + reason.size)), 80) << "no reason written";
    Image line;
    line.width = int(reason.size.x), line.height = int(reason.size.y);
    for (int y = 0; y < line.height; ++y)
      for (int x = 0; x < line.width; ++x) {
        const Rgb p = PixelAt(shot, glm::ivec2(reason.min) + glm::ivec2(x, y));
        for (int v : {p.r, p.g, p.b, 255}) line.rgba.push_back(uint8_t(v));
      }
    reasons.push_back(std::move(line));
    // The on-screen pedals are not drawn beside it (the green throttle at the lower right).
    const Rgb pedal = PixelAt(shot, {1200, 500});
    EXPECT_FALSE(pedal.g > pedal.r + 40 && pedal.g > pedal.b + 20) << "the throttle pedal shows beside the fail panel";
    // The coin counter stays up over the panel.
    const UiRect coins = w.Rect("/Canvas/CoinCounter/Value");
    EXPECT_GT(Spread(shot, glm::ivec2(coins.min), glm::ivec2(coins.min + coins.size)), 80) << "the coin counter";
  }
  ASSERT_EQ(reasons.size(), 2u);
  int differing = 0;
  for (size_t i = 0; i < reasons[0].rgba.size(); i += 4) differing += reasons[0].rgba[i] != reasons[1].rgba[i];
  EXPECT_GT(differing, 200) << "the two reasons read the same";
}

}  // namespace
}  // namespace curb::test
