// The real program in a real window: each mode of the gameplay scene is drawn, its HUD sits where
// the layout puts it, and driving changes the picture.

#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "GuiFixture.h"
#include "app/ComponentCatalogue.h"
#include "platform/scene/Engine.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/core/Image.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/OnScreenControls.h"
#include "support/TestWorld.h"

namespace curb::test {
namespace {

// Shared by the program run in the mode test and the headless run in LayoutOfMode, so that both
// reach the same frame count before their HUDs are compared. Headless, 90 frames of 1/60 s make
// 1.5 s of game time.
constexpr int kFrames = 90;

using Shot = ProgramShot;

// The name picks the data folder, log and screenshot inside dir, so runs within one test need
// different names or they share saved data and overwrite each other's picture.
Shot RunGame(const TempDir& dir, const std::string& name, const std::string& args) {
  return RunProgram(dir.path(), name, "--scene FreeWorldScene " + args);
}

// Takes fractional layout positions: they are truncated to whole pixels and then clamped to the
// image.
glm::ivec3 At(const Image& im, glm::vec2 p) {
  int x = std::clamp(int(p.x), 0, im.width - 1), y = std::clamp(int(p.y), 0, im.height - 1);
  const uint8_t* px = &im.rgba[(size_t(y) * size_t(im.width) + size_t(x)) * 4];
  return {px[0], px[1], px[2]};
}

// Where the HUD of a mode is: the real scene laid out headless after the same frames.
struct Layout {
  std::map<std::string, UiRect> rects;  // by object path, shown elements only
  bool Has(const std::string& path) const { return rects.count(path) > 0; }
  // The second argument is a fraction of the element's rectangle: with min (100, 50) and size
  // (200, 40), {0.5, 0.25} gives (200, 60). An element that is not shown has no entry, and at()
  // then throws.
  glm::vec2 Point(const std::string& path, glm::vec2 at) const {
    const UiRect& r = rects.at(path);
    return r.min + r.size * at;  // 1280×720: reference pixels are window pixels
  }
};

// Uses its own temporary folder and in-memory prefs, so nothing carries over between modes. If the
// scene does not load, the Layout comes back empty and the caller's assertion on SpeedMeterPanel
// stops the test.
Layout LayoutOfMode(int mode) {
  RegisterAllComponents();
  TempDir dir;
  Engine engine(EngineConfig{CURB_TEST_ASSETS, dir.path()});
  engine.SetPrefs(PrefsStore::OpenInMemory());
  // The same key the program receives through --pref; the two must agree or the layout describes
  // another mode.
  engine.prefs().SetInt("ModeSelection", mode);
  PhysicsSystem physics(engine);
  Layout l;
  if (!engine.LoadSceneNow("FreeWorldScene")) return l;
  for (int i = 0; i < kFrames; ++i) engine.RunFrame(1.0 / 60.0);
  std::vector<UiNode> nodes;
  LayoutUi(engine, CanvasFor({1280, 720}), nodes);
  // Paths and rectangles are stored because the engine and its elements end with this function. If
  // two elements share a path, emplace keeps the first.
  for (const UiNode& n : nodes) l.rects.emplace(n.element->gameObject().path(), n.rect);
  return l;
}

class GameScreenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
  }
  TempDir dir_;
};

TEST_F(GameScreenshot, EachModeDrawsTheWorldAndItsHudWhereTheLayoutPutsIt) {
  for (int mode = 0; mode < 3; ++mode) {
    const std::string what = "mode " + std::to_string(mode);
    // --controls: the on-screen set shows from the start, as it does once a desktop player uses the pointer.
    Shot shot = RunGame(dir_, "mode" + std::to_string(mode),
                        "--frames " + std::to_string(kFrames) + " --controls 0 --pref ModeSelection=" + std::to_string(mode));
    ASSERT_EQ(shot.exitCode, 0) << what;
    ASSERT_EQ(shot.image.width, 1280) << what;
    ASSERT_EQ(shot.image.height, 720) << what;
    ExpectNotBlank(shot.image, what);
    const Layout layout = LayoutOfMode(mode);

    // Every mode: the speedometer's white text, and the green gas pedal of the on-screen controls.
    ASSERT_TRUE(layout.Has("/Canvas/SpeedMeterPanel")) << what;
    const OnScreenLayout controls = LayoutControls(0, {1280, 720});
    glm::ivec3 gas = At(shot.image, controls.gas.min + controls.gas.size * glm::vec2(0.2f, 0.2f));
    EXPECT_GT(gas.g, gas.r + 30) << what << ": the gas pedal is not where it belongs";

    // The mode's own panel: the countdown in parking, the fuel gauge in free drive, neither in stunts.
    EXPECT_EQ(layout.Has("/Canvas/TimerPanel"), mode == 0) << what;
    EXPECT_EQ(layout.Has("/Canvas/FuelSystemUI"), mode == 2) << what;
    if (mode == 0) {
      glm::ivec3 heart = At(shot.image, layout.Point("/Canvas/HealthBar/Heart0", {0.5f, 0.45f}));
      EXPECT_GT(heart.r, 170) << what;
      EXPECT_LT(heart.g, 100) << what;
      int white = 0;
      const UiRect r = layout.rects.at("/Canvas/TimerPanel");
      for (int y = int(r.min.y); y < int(r.min.y + r.size.y); ++y)
        for (int x = int(r.min.x); x < int(r.min.x + r.size.x); ++x) {
          glm::ivec3 c = At(shot.image, {x, y});
          white += c.r > 230 && c.g > 230 && c.b > 230;
        }
      EXPECT_GT(white, 150) << what << ": no countdown digits in the timer panel";
    }
    if (mode == 2) {
      glm::ivec3 fuel = At(shot.image, layout.Point("/Canvas/FuelSystemUI/FuelSlider", {0.3f, 0.5f}));
      EXPECT_GT(fuel.r, 200) << what;
      EXPECT_GT(fuel.g, 150) << what;
      EXPECT_LT(fuel.b, 90) << what;
    }
  }
}

TEST_F(GameScreenshot, EachControlSchemeShowsItsOwnControls) {
  const OnScreenLayout arrows = LayoutControls(0, {1280, 720}), wheel = LayoutControls(2, {1280, 720});
  // The white arrow's middle; the wheel's rim left of its hub.
  const glm::vec2 arrowTip = arrows.left.min + arrows.left.size * 0.5f;
  const glm::vec2 rim = wheel.wheelCenter - glm::vec2(wheel.wheelRadius * 0.86f, 0);
  auto bright = [](glm::ivec3 c) { return c.r > 200 && c.g > 200 && c.b > 200; };
  for (int scheme = 0; scheme < 3; ++scheme) {
    const std::string what = "scheme " + std::to_string(scheme);
    Shot shot = RunGame(dir_, "controls" + std::to_string(scheme),
                        "--frames 30 --pref ModeSelection=2 --controls " + std::to_string(scheme));
    ASSERT_EQ(shot.exitCode, 0) << what;
    EXPECT_EQ(bright(At(shot.image, arrowTip)), scheme == 0) << what;
    EXPECT_EQ(bright(At(shot.image, rim)), scheme == 2) << what;
  }
  // Without --controls a desktop run shows the saved set only once the pointer is used: none here.
  Shot saved = RunGame(dir_, "controls-saved", "--frames 30 --pref ModeSelection=2 --pref ControlScheme=0");
  ASSERT_EQ(saved.exitCode, 0);
  EXPECT_FALSE(bright(At(saved.image, arrowTip)));
}

TEST_F(GameScreenshot, TheFrameChangesWhenTheCarDrives) {
  // Full throttle with no steering from 0.2 s on. The parked run has the same frame count and
  // mode, so the drive track is the only argument that sets the two apart.
  const std::filesystem::path track = dir_.Write("drive.json", R"({"steps": [{"t": 0.2, "throttle": 1, "steer": 0}]})");
  Shot parked = RunGame(dir_, "parked", "--frames 180 --pref ModeSelection=2");
  Shot driven = RunGame(dir_, "driven", "--frames 180 --pref ModeSelection=2 --drive " + track.string());
  ASSERT_EQ(parked.exitCode, 0);
  ASSERT_EQ(driven.exitCode, 0);
  // The loop below reads both images at the same coordinates, so their pixel data must match in
  // size.
  ASSERT_EQ(parked.image.rgba.size(), driven.image.rgba.size());
  int changed = 0, total = 0;
  for (int y = 120; y < 560; y += 2)  // the world between the top HUD and the controls
    for (int x = 0; x < 1280; x += 2) {
      glm::ivec3 a = At(parked.image, {x, y}), b = At(driven.image, {x, y});
      glm::ivec3 d = glm::abs(a - b);
      // A pixel counts as changed when its largest channel difference exceeds 40, which leaves
      // small shading differences out.
      changed += std::max({d.x, d.y, d.z}) > 40;
      ++total;
    }
  // Every second pixel both ways gives 220 rows of 640, or 140800 samples, so more than 14080 must
  // have changed.
  EXPECT_GT(changed, total / 10) << "the world looks the same after driving";
}

}  // namespace
}  // namespace curb::test
