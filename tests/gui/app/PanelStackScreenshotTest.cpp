// Stacked panels in the real window: the panel on top is drawn, the one beneath it is not. Fuel with
// pause: the pause panel's green Resume shows and the out-of-fuel panel's orange Refuel is gone. The speed-camera view with pause: the view's blue Drive On button,
// below the pause panel, is gone while paused.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "GuiFixture.h"
#include "app/ComponentCatalogue.h"
#include "app/GameWindow.h"
#include "game/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Image.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiModal.h"
#include "platform/vehicle/VehicleController.h"
#include "support/TestWorld.h"

namespace curb::test {
namespace {

struct Window {
  TempDir dir;
  Engine engine{EngineConfig{CURB_TEST_ASSETS, dir.path()}};
  PhysicsSystem physics{engine};
  std::unique_ptr<GameWindow> window;

  bool Open(int mode) {
    RegisterAllComponents();
    engine.SetPrefs(PrefsStore::OpenInMemory());
    engine.prefs().SetInt("ModeSelection", mode);
    std::string why;
    window = GameWindow::Open(engine, &why);
    return window && engine.LoadSceneNow("FreeWorldScene");
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      window->BeforeFrame(1.0 / 60.0);
      engine.RunFrame(1.0 / 60.0);
    }
  }
  Image Shot(const std::string& name) {
    const auto file = ShotDir() / (name + ".png");
    EXPECT_TRUE(window->SaveScreenshot(file));
    std::string why;
    return DecodeImageFile(file, &why);
  }
  glm::ivec2 Point(const std::string& path, glm::vec2 in) {
    std::vector<UiNode> nodes;
    LayoutUi(engine, CanvasFor({1280, 720}), nodes);
    for (const UiNode& n : nodes)
      if (n.element->gameObject().path() == path) return glm::ivec2(n.rect.min + n.rect.size * in);
    ADD_FAILURE() << path << " is not drawn";
    return {0, 0};
  }
};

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
  ASSERT_TRUE(w.engine.Find("/Canvas/Fuelpanel")->shown());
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
  EXPECT_EQ(w.engine.timeScale(), 0.0f);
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

}  // namespace
}  // namespace curb::test
