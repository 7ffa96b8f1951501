// What a player sees of the world, from the real program in a real window: the car in its own paint
// where the car stands (in the garage, every car; on the road, in every mode), and no coloured veil
// over the screen when the car stops inside a trigger volume.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "GuiFixture.h"
#include "platform/core/Image.h"
#include "support/TestWorld.h"

namespace curb::test {
namespace {

using json = nlohmann::json;

const json* Find(const json& objects, const std::string& path) {
  const json* list = &objects;
  const json* found = nullptr;
  size_t start = 1;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    const std::string name = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    found = nullptr;
    for (const json& o : *list) {
      if (o.value("name", "") == name) found = &o;
    }
    if (!found || end == std::string::npos) return found;
    if (!found->contains("children")) return nullptr;
    list = &(*found)["children"];
    start = end + 1;
  }
  return found;
}

// The paint an object's renderer gives it in a scene file (the first MeshRenderer colour).
glm::vec3 PaintOf(const std::string& scene, const std::string& path) {
  std::ifstream in(std::string(CURB_TEST_ASSETS) + "/scenes/" + scene + ".json");
  const json doc = json::parse(in);
  const json* o = Find(doc["objects"], path);
  EXPECT_NE(o, nullptr) << path;
  if (!o) return {};
  for (const json& c : o->value("components", json::array())) {
    if (c.value("type", "") == "MeshRenderer" && c.contains("color")) return {c["color"][0], c["color"][1], c["color"][2]};
  }
  ADD_FAILURE() << path << " has no paint";
  return {};
}

// Pixels in `box` (min x, min y, max x, max y) that show `paint` lit or in shade: the same balance
// of channels, and not much darker than the paint (a grey wall is no white car).
int PaintedPixels(const Image& im, glm::vec3 paint, glm::ivec4 box) {
  const float top = std::max({paint.r, paint.g, paint.b});
  const glm::vec3 want = paint / top;
  int n = 0;
  for (int y = box.y; y < box.w; ++y) {
    for (int x = box.x; x < box.z; ++x) {
      const Rgb p = PixelAt(im, {x, y});
      const float m = float(std::max({p.r, p.g, p.b}));
      if (m < 255.0f * top * 0.45f) continue;
      const glm::vec3 got = glm::vec3(p.r, p.g, p.b) / m;
      const glm::vec3 d = glm::abs(got - want);
      n += std::max({d.x, d.y, d.z}) < 0.12f;
    }
  }
  return n;
}

// Strongly green pixels: the old see-through trigger boxes tinted the whole view this way.
double GreenShare(const Image& im) {
  int n = 0, total = 0;
  for (int y = 0; y < im.height; y += 2) {
    for (int x = 0; x < im.width; x += 2) {
      const Rgb p = PixelAt(im, {x, y});
      n += p.g > p.r + 45 && p.g > p.b + 25;
      ++total;
    }
  }
  return double(n) / total;
}

class WorldLooks : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
  }
  // The world alone: no advert fills (an empty ad server) and the consent question answered before.
  ProgramShot Run(const std::string& name, const std::string& args) {
    return RunProgram(dir_.path(), name,
                      "--ad-server file://" + (dir_.path() / "no-ads").string() + " --pref PolicyCheck=1 " + args);
  }
  TempDir dir_;
};

TEST_F(WorldLooks, TheGarageShowsEveryCarInItsOwnPaintOnTheStand) {
  const std::string open = dir_.Write("garage.json", R"({"steps": [{"t": 0.3, "press": "StartBTN"}]})").string();
  std::ifstream in(std::string(CURB_TEST_ASSETS) + "/scenes/MainMenuScene.json");
  const json menu = json::parse(in);
  for (int car = 0; Find(menu["objects"], "/Garage/GarageStand/CarModel" + std::to_string(car)); ++car) {
    const std::string what = "car " + std::to_string(car);
    const glm::vec3 paint = PaintOf("MainMenuScene", "/Garage/GarageStand/CarModel" + std::to_string(car));
    ProgramShot shot = Run("garage" + std::to_string(car),
                           "--quality 2 --frames 60 --pref SelectedCar=" + std::to_string(car) + " --drive " + open);
    ASSERT_EQ(shot.exitCode, 0) << what;
    ExpectNotBlank(shot.image, what);
    // The stand fills the middle of the screen between the name and the two boxes at the bottom.
    const int onStand = PaintedPixels(shot.image, paint, {440, 200, 840, 470});
    const int inCorner = PaintedPixels(shot.image, paint, {0, 200, 120, 470});
    EXPECT_GT(onStand, 6000) << what << ": the car's paint is not where the car stands";
    EXPECT_LT(inCorner, 1500) << what << ": the paint is all over the garage, not on the car";
  }
}

TEST_F(WorldLooks, EveryModeShowsThePlayersCarInItsPaintAheadOfTheCamera) {
  const glm::vec3 paint = PaintOf("FreeWorldScene", "/Cars/Car1");
  for (int mode = 0; mode < 3; ++mode) {
    const std::string what = "mode " + std::to_string(mode);
    ProgramShot shot = Run("car" + std::to_string(mode),
                           "--scene FreeWorldScene --quality 2 --frames 90 --pref SelectedCar=1 --pref ModeSelection=" +
                                      std::to_string(mode));
    ASSERT_EQ(shot.exitCode, 0) << what;
    ExpectNotBlank(shot.image, what);
    // The chase camera keeps the car low in the middle of the view.
    EXPECT_GT(PaintedPixels(shot.image, paint, {540, 380, 740, 640}), 2500) << what;
  }
}

// The bay that counts is painted on the ground, so it shows at the start view among its plain
// neighbours (before, three identical bays and only the floating arrow).
TEST_F(WorldLooks, TheBayThatCountsShowsPaintedFromTheParkingStartView) {
  // Levels whose bay lies ahead in the start view (in others it is reached round a corner).
  for (int level : {0, 10}) {
    const std::string what = "parking level " + std::to_string(level);
    const glm::vec3 paint = PaintOf("FreeWorldScene", "/Modes/ParkingMode/ParkingLevel" + std::to_string(level) + "/GoalBay");
    ProgramShot shot = Run("bay" + std::to_string(level),
                           "--scene FreeWorldScene --quality 2 --frames 4 --pref ModeSelection=0 --pref parkingmode=1 "
                           "--pref ParkingLevel=" + std::to_string(level));
    ASSERT_EQ(shot.exitCode, 0) << what;
    ExpectNotBlank(shot.image, what);
    // The band of the world between the start panel and the on-screen controls (the pedal is green too).
    EXPECT_GT(PaintedPixels(shot.image, paint, {0, 270, 1000, 410}), 60) << what;
  }
}

TEST_F(WorldLooks, StoppingInsideTheStuntFinishLeavesTheViewUntinted) {
  // Stunt level 0 driven to a standstill past the finish arch, inside the finish volume (a stunt
  // level has no grass: green would be the volume's).
  const std::string track = std::string(CURB_TEST_ASSETS) + "/tracks/stunt-0.json";
  ProgramShot shot = Run("finish",
                         "--scene FreeWorldScene --quality 2 --pref ModeSelection=1 --pref StuntLevels=0 --frames 1000 "
                                "--drive " + track);
  ASSERT_EQ(shot.exitCode, 0);
  ExpectNotBlank(shot.image, "stunt finish");
  EXPECT_LT(GreenShare(shot.image), 0.1) << "a tint covers the view";
}

}  // namespace
}  // namespace curb::test
