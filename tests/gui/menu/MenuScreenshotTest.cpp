// The menu in the real window: the main panel, the garage and the parking level panel, each reached
// by the program's own button presses (a recorded drive), drawn where the layout puts them, with the
// menu car and the garage car seen through the camera on screen.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "GuiFixture.h"
#include "app/AdServices.h"
#include "app/Runtime.h"
#include "app/Track.h"
#include "platform/scene/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UiLayout.h"
#include "platform/vehicle/DrivingInput.h"
#include "support/TestWorld.h"

namespace curb::test {
namespace {

constexpr glm::ivec2 kScreen{1280, 720};  // the window; the UI reference, so layout pixels are screen pixels

// What the menu shows after the same presses and frames, worked out headless.
struct MenuView {
  std::map<std::string, UiRect> rects;  // shown elements by object path
  std::string screenCamera;             // path of the camera on screen
  CameraView camera;
  std::map<std::string, glm::vec3> at;  // world positions of the objects asked for

  glm::ivec2 Point(const std::string& path, glm::vec2 in) const {
    const UiRect& r = rects.at(path);
    return glm::ivec2(r.min + r.size * in);
  }
  glm::ivec2 OnScreen(const std::string& path) const { return ToScreen(camera, kScreen, at.at(path)); }
};

MenuView ViewAfter(const std::string& trackJson, long frames, const std::vector<std::string>& objects) {
  TempDir dir;
  const auto file = dir.Write("t.json", trackJson);
  std::string error;
  auto track = ReadTrack(file, error);
  EXPECT_TRUE(track) << error;
  // As in Shoot: the consent panel was answered before and the ad server fills nothing.
  RuntimeConfig config;
  config.assetsDir = CURB_TEST_ASSETS;
  config.dataDir = dir.path();
  config.prefs = {{"PolicyCheck", 1}};
  config.settings.emplace(kAdServerSetting, "file://" + (dir.path() / "no-ads").string());
  auto runtime = Runtime::Create(config);
  Engine& engine = runtime->engine();
  const RenderSystem& render = *runtime->render();
  MenuView v;
  if (!track || !engine.LoadSceneNow("MainMenuScene")) return v;
  TrackPlayer player(std::move(*track));
  for (long f = 0; f < frames; ++f) {
    player.BeforeFrame(engine, f);
    engine.RunFrame(1.0 / 60.0);
  }
  DrivingInput::suppressed = false;
  std::vector<UiNode> nodes;
  LayoutUi(engine, CanvasFor(kScreen), nodes);
  for (const UiNode& n : nodes) v.rects.emplace(n.element->gameObject().path(), n.rect);
  if (Camera* c = render.screenCamera()) {
    v.screenCamera = c->gameObject().path();
    v.camera = c->View();
  }
  for (const std::string& path : objects)
    if (GameObject* o = engine.Find(path)) v.at.emplace(path, o->position());
  return v;
}

ProgramShot Shoot(const TempDir& dir, const std::string& name, const std::string& trackJson, long frames) {
  const auto track = dir.Write(name + ".json", trackJson);
  // A player who has answered the consent panel, with an ad server that fills nothing: these
  // pictures are of the menu itself (the ad flow has its own screenshots).
  const std::string noAds = "--ad-server file://" + (dir.path() / "no-ads").string();
  return RunProgram(dir.path(), "menu-" + name,
                    noAds + " --pref PolicyCheck=1 --frames " + std::to_string(frames) + " --drive " + track.string());
}

int Luma(Rgb c) { return (30 * c.r + 59 * c.g + 11 * c.b) / 100; }
bool Green(Rgb c) { return c.g > c.r + 60 && c.g > c.b + 40; }
bool Orange(Rgb c) { return c.r > 200 && c.g > 100 && c.g < 190 && c.b < 80; }
bool Grey(Rgb c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) < 30; }

// White text pixels inside a laid-out rectangle.
int WhiteIn(const Image& im, const UiRect& r) {
  int n = 0;
  for (int y = int(r.min.y); y < int(r.min.y + r.size.y); ++y)
    for (int x = int(r.min.x); x < int(r.min.x + r.size.x); ++x) {
      const Rgb c = PixelAt(im, {x, y});
      n += c.r > 225 && c.g > 225 && c.b > 225;
    }
  return n;
}

class MenuScreenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
  }
  TempDir dir_;
};

TEST_F(MenuScreenshot, TheMainPanelShowsItsButtonsOverTheStreetAndTheMenuCar) {
  const std::string track = R"({"steps": []})";
  ProgramShot shot = Shoot(dir_, "main", track, 20);
  ASSERT_EQ(shot.exitCode, 0);
  ASSERT_EQ(shot.image.width, kScreen.x);
  ExpectNotBlank(shot.image, "main panel");
  const MenuView v = ViewAfter(track, 20, {"/MainMenuCar"});
  const std::string p = "/Canvas/MainMenuPanel";
  EXPECT_EQ(v.screenCamera, "/MainMenuCamera");
  EXPECT_TRUE(Green(PixelAt(shot.image, v.Point(p + "/Start", {0.15f, 0.5f}))));
  EXPECT_TRUE(Orange(PixelAt(shot.image, v.Point(p + "/RateUs", {0.1f, 0.5f}))));
  EXPECT_GT(WhiteIn(shot.image, v.rects.at(p + "/Title")), 2000) << "no title";
  EXPECT_GT(WhiteIn(shot.image, v.rects.at(p + "/Balance/Value")), 30) << "no balance";
  const Rgb coin = PixelAt(shot.image, v.Point(p + "/Balance/Icon", {0.5f, 0.75f}));
  EXPECT_TRUE(coin.r > 200 && coin.g > 130 && coin.b < 90) << "no coin";
  // The yellow car stands in the right half, clear of the button column.
  const glm::ivec2 car = v.OnScreen("/MainMenuCar");
  EXPECT_GT(car.x, int(v.rects.at(p + "/Start").min.x + v.rects.at(p + "/Start").size.x) + 100);
  EXPECT_LT(car.x, kScreen.x - 100);
  const Rgb body = PixelAt(shot.image, car);
  EXPECT_TRUE(body.r > body.b + 60 && body.g > body.b + 40) << "no menu car at " << car.x << "," << car.y;
}

TEST_F(MenuScreenshot, TheGarageShowsTheCarOnItsStandWithNameRatingsAndBalance) {
  const std::string track = R"({"steps": [{"t": 0.1, "press": "StartBTN"}]})";
  ProgramShot shot = Shoot(dir_, "garage", track, 30);
  ASSERT_EQ(shot.exitCode, 0);
  ExpectNotBlank(shot.image, "garage");
  const MenuView v = ViewAfter(track, 30, {"/Garage/GarageStand/CarModel0"});
  const std::string g = "/Canvas/CarSelectionPanel";
  EXPECT_EQ(v.screenCamera, "/GarageCamera");
  EXPECT_GT(WhiteIn(shot.image, v.rects.at(g + "/CarName")), 400) << "no car name";
  EXPECT_GT(WhiteIn(shot.image, v.rects.at(g + "/BuyBox/BuyText")), 150) << "no \"Owned\"";
  EXPECT_GT(WhiteIn(shot.image, v.rects.at(g + "/TopBar/Balance/Value")), 30) << "no balance";
  EXPECT_TRUE(Green(PixelAt(shot.image, v.Point(g + "/BuyBox/PlayButton", {0.15f, 0.5f})))) << "no play button";
  for (const char* bar : {"Acceleration", "HorsePower", "RoadGrip", "Handling"}) {
    const std::string path = g + "/Ratings/" + bar + "/Bar";
    EXPECT_TRUE(Orange(PixelAt(shot.image, v.Point(path, {0.06f, 0.5f})))) << bar << ": no fill";
    EXPECT_LT(Luma(PixelAt(shot.image, v.Point(path, {0.97f, 0.5f}))), 80) << bar << ": full";
  }
  // The red first car on the stand, in the middle between the two boxes.
  const glm::ivec2 car = v.OnScreen("/Garage/GarageStand/CarModel0");
  EXPECT_NEAR(car.x, kScreen.x / 2, 120);
  const Rgb body = PixelAt(shot.image, car);
  EXPECT_TRUE(body.r > body.g + 80 && body.r > body.b + 80) << "no car at " << car.x << "," << car.y;
}

TEST_F(MenuScreenshot, TheParkingPanelShowsLevelOneUsableAndTheOthersLocked) {
  const std::string track = R"({"steps": [{"t": 0.1, "press": "StartBTN"}, {"t": 0.2, "press": "CarS"},
                                          {"t": 0.3, "press": "ModeSelection", "arg": 0}]})";
  ProgramShot shot = Shoot(dir_, "parking", track, 30);
  ASSERT_EQ(shot.exitCode, 0);
  ExpectNotBlank(shot.image, "parking panel");
  const MenuView v = ViewAfter(track, 30, {});
  const std::string grid = "/Canvas/ParkingPanel/Grid/Level";
  EXPECT_GT(WhiteIn(shot.image, v.rects.at("/Canvas/ParkingPanel/Title")), 1000) << "no title";
  // Level 1 in the parking mode's green, without a padlock.
  EXPECT_TRUE(Green(PixelAt(shot.image, v.Point(grid + "0", {0.1f, 0.5f})))) << "level 1 is not usable";
  EXPECT_TRUE(Green(PixelAt(shot.image, v.Point(grid + "0", {0.35f, 0.7f}))));
  for (int i : {1, 7, 19}) {
    const std::string b = grid + std::to_string(i);
    // A grey face, the padlock's dark body under the number and its light shackle above.
    EXPECT_TRUE(Grey(PixelAt(shot.image, v.Point(b, {0.06f, 0.5f})))) << b;
    EXPECT_LT(Luma(PixelAt(shot.image, v.Point(b, {0.35f, 0.7f}))), 50) << b;
    EXPECT_GT(Luma(PixelAt(shot.image, v.Point(b, {0.5f, 0.11f}))), 150) << b;
  }
}

}  // namespace
}  // namespace curb::test
