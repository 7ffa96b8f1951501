// Recorded drives by step: a replay ends in the same state headless and in a window at any frame
// rate, and a drive recorded in a slow window (several steps a drawn frame) replays headless to the
// same state.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <sstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <glm/geometric.hpp>

#include "app/Runtime.h"
#include "app/StepLoop.h"
#include "app/Track.h"
#include "game/LevelSummary.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/vehicle/VehicleController.h"
#include "support/TestWorld.h"

namespace curb::test {
namespace {

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string LastLine(const std::string& text) {
  const size_t end = text.find_last_not_of('\n');
  if (end == std::string::npos) return "";
  const size_t start = text.rfind('\n', end);
  return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

class WindowedReplay : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
  }
  TempDir dir_;
};

// The real program, all three runs side by side: headless, a window at quality 0 and one at quality
// 3 drawn by a single rasteriser thread (a slow window: several steps a frame). Every step's
// telemetry (position to the millimetre, hearts, score, countdown, panels) and the summary agree,
// and the windowed replays end by themselves a second after the last step.
TEST_F(WindowedReplay, AReplayEndsInTheSameStateHeadlessAndInAWindowAtAnyQuality) {
  const auto track = dir_.Write("drive.json", R"({"steps": [
    {"t": 0.017, "throttle": 1}, {"t": 0.3, "steer": 0.6}, {"t": 0.55, "steer": -0.4, "throttle": 0.5},
    {"t": 0.8, "brake": 1, "throttle": 0, "steer": 0}]})");
  const long steps = StepOf(0.8) + 60;
  struct Run {
    const char* name;
    const char* how;
  } runs[] = {{"headless", "--headless"},
              {"window-q0", "--quality 0"},
              {"window-q3-one-thread", "--quality 3"}};
  std::vector<std::future<int>> exits;
  for (const Run& r : runs) {
    const std::filesystem::path d = dir_.path() / r.name;
    const std::string threads = std::string(r.name).find("one-thread") != std::string::npos ? "1" : "4";
    const std::string cmd = "ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy LP_NUM_THREADS=" + threads + " timeout 60 " +
                            CURB_BINARY + " " + r.how + " --data-dir " + d.string() +
                            " --scene FreeWorldScene --pref ModeSelection=0 --pref ParkingLevel=0 --pref parkingmode=1 --drive " +
                            track.string() + " --summary --telemetry " + d.string() + ".tel >" + d.string() +
                            ".out 2>&1";
    exits.push_back(std::async(std::launch::async, [cmd] { return WEXITSTATUS(std::system(cmd.c_str())); }));
  }
  for (size_t i = 0; i < std::size(runs); ++i)  // 124: a run did not end by itself
    ASSERT_EQ(exits[i].get(), 0) << runs[i].name << ": " << ReadAll(dir_.path() / (std::string(runs[i].name) + ".out"));
  const std::filesystem::path first = dir_.path() / runs[0].name;
  const std::string telemetry = ReadAll(first.string() + ".tel");
  for (size_t i = 0; i < std::size(runs); ++i) {
    SCOPED_TRACE(runs[i].name);
    const std::filesystem::path d = dir_.path() / runs[i].name;
    const std::string tel = ReadAll(d.string() + ".tel");
    EXPECT_EQ(std::count(tel.begin(), tel.end(), '\n'), steps);
    EXPECT_EQ(LastLine(ReadAll(d.string() + ".out")), LastLine(ReadAll(first.string() + ".out")));
    if (i == 0) continue;
    EXPECT_EQ(tel, ReadAll(first.string() + ".tel"));
    EXPECT_NE(ReadAll(d / "curbline.log").find("window: " + std::to_string(steps) + " steps in "), std::string::npos);
  }
  // A car was driven: it moved off where step 0 left it.
  auto position = [](const std::string& line) {
    const size_t at = line.find("\"position\":[");
    return at == std::string::npos ? std::string() : line.substr(at, line.find(']', at) - at);
  };
  EXPECT_NE(position(telemetry.substr(0, telemetry.find('\n'))), "");
  EXPECT_NE(position(telemetry.substr(0, telemetry.find('\n'))), position(LastLine(telemetry)));
}

struct EndState {
  std::string summary;  ///< mode, level, score, hearts, time left, panels, speed, fuel
  glm::vec3 position{0};
};

EndState EndOf(Engine& engine) {
  EndState s;
  s.summary = LevelSummary(engine);
  if (VehicleController* car = VehicleController::current) s.position = car->gameObject().position();
  return s;
}

RuntimeConfig ParkingRun(const std::filesystem::path& data, bool window) {
  RuntimeConfig config;
  config.assetsDir = CURB_TEST_ASSETS;
  config.dataDir = data;
  config.window = window;
  config.quality = 0;
  config.keyboardDrives = window;  // headless, the track drives
  config.prefs = {{"ModeSelection", 0}, {"ParkingLevel", 0}, {"parkingmode", 1}};
  return config;
}

void Key(SDL_Scancode code, bool down, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.scancode = code;
  SDL_PushEvent(&e);
}

// Driven with key events the window reads as the player's, in a window that takes 40 ms a frame (a
// slow machine): several steps a frame, the keys landing on whatever step each frame starts at.
TEST_F(WindowedReplay, ADriveRecordedInASlowWindowReplaysHeadlessToTheSameState) {
  constexpr long kSteps = 150;
  struct KeyAt {
    long step;
    SDL_Scancode key;
    bool down;
  } keys[] = {{5, SDL_SCANCODE_UP, true},      {50, SDL_SCANCODE_RIGHT, true}, {80, SDL_SCANCODE_RIGHT, false},
              {90, SDL_SCANCODE_LEFT, true},   {110, SDL_SCANCODE_UP, false},  {115, SDL_SCANCODE_SPACE, true},
              {130, SDL_SCANCODE_LEFT, false}, {140, SDL_SCANCODE_SPACE, false}};
  Track recorded;
  EndState windowed;
  glm::vec3 start{0};
  {
    std::string why;
    auto runtime = Runtime::Create(ParkingRun(dir_.path() / "window", true), &why);
    ASSERT_NE(runtime, nullptr) << why;
    Engine& engine = runtime->engine();
    ASSERT_TRUE(engine.LoadSceneNow("FreeWorldScene"));
    TrackRecorder recorder;
    StepLoop loop;
    loop.steps = kSteps;
    loop.byClock = true;
    loop.recorder = &recorder;
    size_t next = 0;
    std::set<SDL_Scancode> held;
    loop.beforeEvents = [&](long step) {
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
      for (; next < std::size(keys) && keys[next].step <= step; ++next) {
        Key(keys[next].key, keys[next].down);
        if (keys[next].down) held.insert(keys[next].key); else held.erase(keys[next].key);
      }
      // A held key repeats, as a keyboard's does: another window of the shared test display taking
      // the focus for a moment drops the held keys, and the drive goes on once it is back.
      for (SDL_Scancode k : held) Key(k, true, true);
    };
    const StepLoopRun run = RunStepLoop(engine, runtime->window(), loop);
    EXPECT_EQ(run.steps, kSteps);
    EXPECT_LT(run.frames * 2, run.steps) << "a slow window runs several steps a frame";
    windowed = EndOf(engine);
    std::string error;
    ASSERT_TRUE(WriteTrack(recorder.track(), dir_.path() / "recorded.json", error)) << error;
    auto back = ReadTrack(dir_.path() / "recorded.json", error);
    ASSERT_TRUE(back) << error;
    recorded = std::move(*back);
  }
  ASSERT_GE(recorded.steps.size(), 5u) << "the keys reached the car";

  auto runtime = Runtime::Create(ParkingRun(dir_.path() / "headless", false));
  Engine& engine = runtime->engine();
  ASSERT_TRUE(engine.LoadSceneNow("FreeWorldScene"));
  TrackPlayer player(std::move(recorded));
  StepLoop loop;
  loop.steps = kSteps;
  loop.player = &player;
  loop.afterStep = [&](long step) {
    if (step == 0 && VehicleController::current) start = VehicleController::current->gameObject().position();
  };
  RunStepLoop(engine, nullptr, loop);
  const EndState replayed = EndOf(engine);
  EXPECT_EQ(replayed.summary, windowed.summary);
  EXPECT_LT(glm::distance(replayed.position, windowed.position), 0.001f);
  EXPECT_GT(glm::distance(replayed.position, start), 3.0f) << "the car was driven";
}

}  // namespace
}  // namespace curb::test
