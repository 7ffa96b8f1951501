// The one runtime: each switch leaves out exactly its system and the engine knows the ones made;
// the headless game starts on the menu and plays it; the config's saved values come before the
// player's settings and the run's own choices over both; a runtime leaves no global state nor
// temporary folder behind for the next one in the process.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/Runtime.h"
#include "platform/ads/AdsSdk.h"
#include "platform/analytics/AnalyticsSdk.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/vehicle/DrivingInput.h"
#include "platform/vehicle/EngineSound.h"
#include "platform/vehicle/VehicleController.h"
#include "game/GameManager.h"
#include "support/GameWorld.h"
#include "support/TestWorld.h"

namespace curb {
namespace {

RuntimeConfig Game(const test::TempDir& dir) {
  RuntimeConfig c;
  c.assetsDir = CURB_TEST_ASSETS;
  c.dataDir = dir.path() / "data";
  return c;
}

TEST(Runtime, EachSwitchLeavesOutItsSystemAlone) {
  struct Made {
    bool physics, animation, engineSound, render, ads, analytics;
  };
  struct Case {
    const char* name;
    std::function<void(RuntimeConfig&)> set;
    Made made;
  };
  const Case cases[] = {
      {"the player's headless game", [](RuntimeConfig&) {}, {true, true, true, true, true, true}},
      {"no physics", [](RuntimeConfig& c) { c.physics = false; }, {false, true, true, true, true, true}},
      {"no animation", [](RuntimeConfig& c) { c.animation = false; }, {true, false, true, true, true, true}},
      {"no engine sound", [](RuntimeConfig& c) { c.engineSound = false; }, {true, true, false, true, true, true}},
      {"no rendering", [](RuntimeConfig& c) { c.render = false; }, {true, true, true, false, true, true}},
      {"no ads", [](RuntimeConfig& c) { c.ads = false; }, {true, true, true, true, false, true}},
      {"no analytics", [](RuntimeConfig& c) { c.analytics = false; }, {true, true, true, true, true, false}},
      {"the engine alone",
       [](RuntimeConfig& c) { c.physics = c.animation = c.engineSound = c.render = c.ads = c.analytics = false; },
       {false, false, false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    RuntimeConfig config = Game(dir);
    c.set(config);
    auto runtime = Runtime::Create(config);
    ASSERT_NE(runtime, nullptr);
    Engine& e = runtime->engine();
    // Each accessor and the engine's own list agree: a system made is one the engine steps.
    EXPECT_EQ(runtime->physics() != nullptr, c.made.physics);
    EXPECT_EQ(e.FindSystem<PhysicsSystem>() != nullptr, c.made.physics);
    EXPECT_EQ(runtime->animation() != nullptr, c.made.animation);
    EXPECT_EQ(e.FindSystem<AnimationSystem>() != nullptr, c.made.animation);
    EXPECT_EQ(runtime->engineSound() != nullptr, c.made.engineSound);
    EXPECT_EQ(e.FindSystem<EngineSound>() != nullptr, c.made.engineSound);
    EXPECT_EQ(runtime->render() != nullptr, c.made.render);
    EXPECT_EQ(runtime->nullRenderer() != nullptr, c.made.render);
    EXPECT_EQ(e.FindSystem<RenderSystem>() != nullptr, c.made.render);
    EXPECT_EQ(ads::AdsSdk::Of(e) != nullptr, c.made.ads);
    EXPECT_EQ(runtime->ads(), ads::AdsSdk::Of(e));
    EXPECT_EQ(analytics::AnalyticsSdk::Of(e) != nullptr, c.made.analytics);
    EXPECT_EQ(runtime->analytics(), analytics::AnalyticsSdk::Of(e));
    // Headless: no window, the null audio device that records, the recording browser.
    EXPECT_EQ(runtime->window(), nullptr);
    EXPECT_NE(runtime->nullAudio(), nullptr);
  }
}

TEST(Runtime, TheHeadlessGameStartsOnTheMenuAndPlaysIt) {
  test::TempDir dir;
  Log::SetStderr(false);
  LogCapture log;
  auto runtime = Runtime::Create(Game(dir));
  ASSERT_TRUE(runtime->engine().LoadSceneNow("MainMenuScene"));
  runtime->Frames(30);
  EXPECT_EQ(runtime->engine().sceneName(), "MainMenuScene");
  // The menu is seen through its camera, its music plays, and the ad service found its SDK.
  ASSERT_NE(runtime->render()->screenCamera(), nullptr);
  EXPECT_EQ(runtime->render()->screenCamera()->gameObject().path(), "/MainMenuCamera");
  int music = 0;
  for (const AudioEvent& e : runtime->nullAudio()->events()) music += e.kind == AudioEvent::Kind::Play && e.clip == "music";
  EXPECT_GT(music, 0);
  EXPECT_TRUE(runtime->ads()->initialized());
  EXPECT_FALSE(log.Contains("runs without an ads SDK"));
  Log::SetStderr(true);
}

TEST(Runtime, SavedValuesComeBeforeThePlayersSettingsAndTheRunsChoicesWinOverThem) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, int>> prefs;
    std::optional<int> quality, controls;
    int wantQuality, wantControls;
  };
  const int defaultQuality = [] {
    test::TempDir dir;
    return Runtime::Create(Game(dir))->engine().qualityLevel();
  }();
  const Case cases[] = {
      {"nothing saved", {}, {}, {}, defaultQuality, 0},
      {"saved choices apply at the start", {{"GraphicsQuality", 1}, {"ControlScheme", 2}}, {}, {}, 1, 2},
      {"the run's choices hold over the saved ones", {{"GraphicsQuality", 1}, {"ControlScheme", 2}}, 4, 1, 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    RuntimeConfig config = Game(dir);
    config.prefs = c.prefs;
    config.quality = c.quality;
    config.controls = c.controls;
    auto runtime = Runtime::Create(config);
    EXPECT_EQ(runtime->engine().qualityLevel(), c.wantQuality);
    EXPECT_EQ(VehicleController::controlScheme, c.wantControls);
    for (const auto& [key, value] : c.prefs) EXPECT_EQ(runtime->engine().prefs().GetInt(key, -1), value) << key;
  }
}

TEST(Runtime, TwoRuntimesInSequenceShareNoState) {
  test::TempDir dir;
  std::filesystem::path ownData;
  {
    RuntimeConfig first = Game(dir);
    first.dataDir.clear();  // a temporary folder of its own
    first.controls = 2;
    first.keyboardDrives = false;
    first.prefs = {{"TotalCoins", 999}};
    auto runtime = Runtime::Create(first);
    ownData = runtime->config().dataDir;
    EXPECT_TRUE(std::filesystem::is_directory(ownData));
    EXPECT_EQ(VehicleController::controlScheme, 2);
    EXPECT_TRUE(DrivingInput::suppressed);
    ASSERT_TRUE(runtime->engine().LoadSceneNow("FreeWorldScene"));
    runtime->Frames(10);
  }
  EXPECT_FALSE(std::filesystem::exists(ownData)) << "the temporary data folder outlived its runtime";
  EXPECT_EQ(VehicleController::controlScheme, 0);
  EXPECT_FALSE(DrivingInput::suppressed);

  auto second = Runtime::Create(Game(dir));
  EXPECT_EQ(second->engine().prefs().GetInt("TotalCoins", -1), -1) << "an in-memory store is the runtime's own";
  EXPECT_EQ(VehicleController::current, nullptr);
  ASSERT_TRUE(second->engine().LoadSceneNow("FreeWorldScene"));
  second->Frames(10);
  ASSERT_NE(VehicleController::current, nullptr);
}

TEST(Runtime, AStoreOnDiskOutlivesItsRuntime) {
  test::TempDir dir;
  RuntimeConfig config = Game(dir);
  config.store = RuntimeConfig::Store::Disk;
  config.prefs = {{"TotalCoins", 321}};
  Runtime::Create(config).reset();
  config.prefs.clear();
  auto relaunch = Runtime::Create(config);
  EXPECT_EQ(relaunch->engine().prefs().GetInt("TotalCoins", -1), 321);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "data" / "prefs.sqlite3"));
}

}  // namespace
}  // namespace curb

namespace curb {
namespace {

// The fixtures' ads run with no fill; with the program's own server, the house ads, pausing brings
// the interstitial up over play, and a headless run closes it after its time.
TEST(Runtime, TheHouseAdsFillInPlayAndCloseAfterTheirTime) {
  test::GameWorld w(test::GameWorld::HouseAds);
  ASSERT_TRUE(w.Load("FreeWorldScene", {{"ModeSelection", 2}}));
  w.Frames(120);
  ads::AdsSdk& sdk = *w.runtime->ads();
  w.gm().PauseButton();
  ASSERT_TRUE(w.RunUntil([&] { return sdk.core().shown() != nullptr; }, 600)) << "no interstitial after pausing";
  EXPECT_TRUE(w.RunUntil([&] { return sdk.core().shown() == nullptr; }, 1200)) << "the ad stayed up";
}

}  // namespace
}  // namespace curb
