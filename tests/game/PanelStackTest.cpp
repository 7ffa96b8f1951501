// Panels that stack, on the real gameplay scene: which panel takes a press, which panels are drawn,
// and what the time scale is, as panels come and go; and the reset button's landing.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game/GameManager.h"
#include "game/MyCarScript.h"
#include "app/Track.h"
#include "game/TimerScript.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiModal.h"
#include "platform/vehicle/VehicleController.h"
#include "support/GameWorld.h"

namespace curb {
namespace {

using test::GameWorld;

std::string TopPath() {
  UiModal* top = TopModal();
  return top ? top->gameObject().path() : "";
}

// One step of a case: Escape ("back") or a press of the button bound to an operation.
struct Step {
  std::string press;      // "back" for Escape
  bool takes;             // whether the press reaches a button (Escape: whether a panel answers)
  std::string top;        // the top panel afterwards ("" none)
  float timeScale;
  std::vector<std::string> hidden;  // panels shown but not drawn afterwards
};

// A set-up followed by steps that build on each other: each press meets the stack that the step
// before it left behind.
struct Case {
  const char* name;
  int mode;
  std::function<void(GameWorld&)> setUp;
  std::vector<Step> steps;
};

// The panel is not there as soon as the level is set, so the scene runs until the fuel check has
// noticed the empty tank.
void EmptyTheTank(GameWorld& w) {
  w.vehicle().fuelLevel = 0;
  ASSERT_TRUE(w.RunUntil([&] { return w.Shown("/Canvas/Fuelpanel"); }, 10));
}

// The pause and fuel panels stop time, while the complete, fail and speed-camera panels leave it
// at 1. In the fuel case Escape puts the pause panel over the fuel panel, resuming uncovers the
// fuel panel with time still at 0, and only filling the tank brings it back to 1.
const Case kCases[] = {
    {"pause over the start panel", 0, [](GameWorld& w) { w.Frames(10); },
     {{"ResetCar", true, "", 1, {}},
      {"PauseButton", true, "/Canvas/LevelPasuePanel", 0, {"/Canvas/StartPanel"}},
      {"ResetCar", false, "/Canvas/LevelPasuePanel", 0, {"/Canvas/StartPanel"}},  // the HUD is asleep
      {"back", true, "", 1, {}}}},
    {"fuel with pause", 2, EmptyTheTank,
     {{"PauseButton", false, "/Canvas/Fuelpanel", 0, {}},  // the HUD's pause button is not live
      {"back", true, "/Canvas/LevelPasuePanel", 0, {"/Canvas/Fuelpanel"}},
      {"MyFuelTankFull", false, "/Canvas/LevelPasuePanel", 0, {"/Canvas/Fuelpanel"}},
      {"ResumeButton", true, "/Canvas/Fuelpanel", 0, {}},  // still out of fuel: still stopped
      {"MyFuelTankFull", true, "", 1, {}}}},
    {"complete over fail", 0,
     [](GameWorld& w) {
       // 200 frames are more than three seconds at 60 a second, so the start panel has gone before
       // the two end panels appear.
       w.Frames(200);
       // The panels are shown directly, without playing a level to its end, so the case tests the
       // stacking alone.
       w.gm().LevelFailPanel->SetShown(true);
       w.gm().LevelCompletePanel->SetShown(true);
     },
     {{"ResetCar", false, "/Canvas/LevelCompletePanel", 1, {"/Canvas/LevelFailPanel"}},
      {"PauseButton", false, "/Canvas/LevelCompletePanel", 1, {"/Canvas/LevelFailPanel"}}}},
    {"speed-camera view with pause", 2, [](GameWorld& w) { w.Frames(10), w.gm().SpeedCameraFun(); },
     {{"back", true, "/Canvas/LevelPasuePanel", 0, {"/Canvas/SpeedCameraPanel"}},
      {"SpeedCameraButton", false, "/Canvas/LevelPasuePanel", 0, {"/Canvas/SpeedCameraPanel"}},
      {"back", true, "/Canvas/SpeedCameraPanel", 1, {}},
      {"SpeedCameraButton", true, "", 1, {}}}},
};

TEST(PanelStack, TheTopPanelTakesThePressesAndDecidesTheTimeScale) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new world for each case, so no panel, saved value or time scale carries over from the one
    // before.
    GameWorld w;
    ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", c.mode}, {"parkingmode", c.mode == 0}}));
    w.Frames(2);
    c.setUp(w);
    for (const Step& s : c.steps) {
      SCOPED_TRACE("press " + s.press);
      // The checks follow with no frame in between, so a press has to change the stack, the time
      // scale and the drawing at once. The two frames at the end of the step let the scene catch
      // up before the next press.
      const bool took = s.press == "back" ? PressBack() : w.Press(s.press);
      EXPECT_EQ(took, s.takes);
      EXPECT_EQ(TopPath(), s.top);
      EXPECT_EQ(w.engine.timeScale(), s.timeScale);
      for (const std::string& path : s.hidden) {
        // A covered panel keeps its shown state and only stops being drawn, which is how it can
        // return when the one above it closes.
        EXPECT_TRUE(w.Shown(path)) << path;
        EXPECT_FALSE(w.Drawn(path)) << path;
      }
      if (!s.top.empty()) {
        EXPECT_TRUE(w.Drawn(s.top));
      }
      w.Frames(2);
    }
  }
}

TEST(PanelStack, EscapeGoesBackOneStepThroughTheMenu) {
  GameWorld w;
  ASSERT_TRUE(w.Load("MainMenuScene", {{"PolicyCheck", 1}}));  // the consent question answered before
  w.Frames(2);
  const std::pair<const char*, const char*> forward[] = {
      {"StartBTN", "/Canvas/CarSelectionPanel"}, {"CarS", "/Canvas/ModeSelectionPanel"},
      {"ModeSelection", "/Canvas/StuntPanel"}};
  for (auto [op, panel] : forward) {
    ASSERT_TRUE(op == std::string("ModeSelection") ? PressButton(w.engine, op, 1) : w.Press(op)) << op;
    EXPECT_EQ(TopPath(), panel);
  }
  for (const char* panel : {"/Canvas/ModeSelectionPanel", "/Canvas/CarSelectionPanel", "/Canvas/MainMenuPanel",
                            "/Canvas/ExitPanel", "/Canvas/MainMenuPanel"}) {
    ASSERT_TRUE(PressBack());
    EXPECT_EQ(TopPath(), panel);
  }
  EXPECT_FALSE(w.engine.quitRequested());
}

// Reset ------------------------------------------------------------------------------------------------

TEST(ResetCar, RightsTheCarOnItsOwnHeadingAndLiftsItClear) {
  struct Pose {
    const char* what;
    glm::vec3 euler;  // pitch, yaw (the heading it must keep), roll in degrees
  };
  const Pose poses[] = {{"on its wheels, facing north", {0, 0, 0}},
                        {"on its roof", {0, 120, 180}},
                        {"on its side", {0, -70, 90}},
                        {"nose up on a slope", {30, 200, 0}},
                        {"turned a little", {0, 10.5f, 0}}};
  for (const Pose& p : poses) {
    SCOPED_TRACE(p.what);
    GameWorld w;
    ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 2}}));
    w.Frames(10);
    VehicleController& v = w.vehicle();
    // The test pose is 1 m above the place where the car stood, and the reset is measured from
    // there: it must add at least another metre of height and leave x and z alone.
    const glm::vec3 before = v.gameObject().position() + glm::vec3(0, 1, 0);
    v.Teleport(before, EulerDegrees(p.euler), false);
    w.gm().ResetCar();
    const glm::vec3 after = v.gameObject().position();
    EXPECT_FLOAT_EQ(after.x, before.x);
    EXPECT_FLOAT_EQ(after.z, before.z);
    EXPECT_GE(after.y, before.y + 1 - 1e-4f);
    const glm::vec3 e = ToEulerDegrees(v.gameObject().rotation());
    EXPECT_NEAR(e.x, 0, 1e-3);
    EXPECT_NEAR(e.z, 0, 1e-3);
    // The remainder folds the difference into -180 to 180, because one heading can be read back as
    // two numbers. A yaw of 200 that returns as -160 differs by -360, which folds to 0.
    EXPECT_NEAR(std::remainder(e.y - p.euler.y, 360.0f), 0, 0.5) << e.y;
    EXPECT_EQ(w.gm().CurrentCar, &v.gameObject());
    // Lifted clear, the car still has to drop; three seconds at 60 frames a second let it land,
    // and it must then be upright and at rest.
    w.Frames(180);
    EXPECT_GT(glm::dot(v.gameObject().up(), glm::vec3(0, 1, 0)), 0.99f);
    EXPECT_LT(v.speedKmh(), 0.5f);
  }
}

TEST(ResetCar, BesideAConeCostsNoMoreThanOneHeart) {
  GameWorld w;
  ASSERT_TRUE(w.LoadParkingLevel());
  w.Frames(28);
  const glm::vec3 cone = w.Find("/Modes/ParkingMode/ParkingLevel0/ConeGateL")->position();
  VehicleController& v = w.vehicle();
  // Thrown onto its side against the cone, its upright footprint over the cone.
  v.Teleport({cone.x + 0.9f, 0.9f, cone.z}, EulerDegrees({90, 0, 90}), false);
  w.Frames(20);
  // Read after the throw has played out, so hearts lost in hitting the cone are not charged to the
  // reset.
  const int before = w.car().Health;
  w.gm().ResetCar();
  // The height is checked before any frame runs, so it is the reset itself that puts the car above
  // the cone and not a bounce.
  EXPECT_GT(v.gameObject().position().y, cone.y + 1.2f);
  w.Frames(300);
  EXPECT_GE(w.car().Health, before - 1);
  EXPECT_GT(glm::dot(v.gameObject().up(), glm::vec3(0, 1, 0)), 0.9f);
}

}  // namespace
}  // namespace curb
