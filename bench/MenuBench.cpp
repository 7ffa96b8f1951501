// Menu timings, headless, on the real scene files. Goals: the first menu frame less than 300 ms after
// start; no menu frame longer than 50 ms while the gameplay scene loads in the background.
//
//   BM_ProgramToFirstMenuFrame   the curbline program, headless, a fresh process each time (clip
//                                synthesis, store, scene load and the first menu frame, then exit); the
//                                windowed start is BM_WindowedProgramToFirstMenuFrame in ArtBench.cpp
//   BM_LevelButtonToGameplay     a parking level button to the first gameplay frame; counters give the
//                                longest menu frame during the load and the switching frame itself
//                                (arg 1: loads that wait for their file parse, as headless runs do;
//                                arg 0: loads that poll it, as the window's frame loop can)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <unistd.h>

#include "BenchProgram.h"
#include "BenchRuntime.h"
#include "platform/scene/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/UiWidgets.h"


namespace curb {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

fs::path DataDir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("curb-bench-menu-" + std::to_string(getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

struct Game {
  std::unique_ptr<Runtime> runtime;
  Engine* engine;

  explicit Game(bool repeatableLoads = true) : runtime(Runtime::Create(Config(repeatableLoads))), engine(&runtime->engine()) {}
  static RuntimeConfig Config(bool repeatableLoads) {
    RuntimeConfig c = bench::BenchRuntime({.physics = true}, DataDir());
    c.store = RuntimeConfig::Store::Disk;
    c.repeatableLoads = repeatableLoads;
    return c;
  }
  bool Press(const std::string& op, int arg = -1) {
    UiButton* pick = nullptr;
    engine->ForEachComponent([&](Component& c) {
      auto* b = dynamic_cast<UiButton*>(&c);
      if (pick || !b || !b->gameObject().shown() || !b->interactable) return;
      for (const UiAction& a : b->onClick)
        if (a.op == op && (arg < 0 || a.arg == arg)) pick = b;
    });
    return pick && pick->Click();
  }
};

void BM_ProgramToFirstMenuFrame(benchmark::State& state) {
  const std::string data = (DataDir() / "program").string();
  for (auto _ : state)
    if (!bench::RunQuietly({CURB_BENCH_BINARY, "--headless", "--frames", "1", "--data-dir", data}))
      state.SkipWithError("the program failed");
}
BENCHMARK(BM_ProgramToFirstMenuFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LevelButtonToGameplay(benchmark::State& state) {
  Log::SetStderr(false);
  double longestMenu = 0, longestSwitch = 0, menuFrames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto game = std::make_unique<Game>(state.range(0) == 1);
    game->engine->LoadSceneNow("MainMenuScene");
    game->engine->RunFrame(1.0 / 60);
    bool ok = game->Press("StartBTN") && game->Press("CarS") && game->Press("ModeSelection", 0);
    game->engine->RunFrame(1.0 / 60);
    state.ResumeTiming();

    const auto t0 = Clock::now();
    ok = ok && game->Press("ParkingLevel", 0);
    int frames = 0;
    while (ok && game->engine->sceneName() == "MainMenuScene" && Clock::now() - t0 < std::chrono::seconds(10)) {
      const auto f0 = Clock::now();
      game->engine->RunFrame(1.0 / 60);
      const double ms = Ms(Clock::now() - f0);
      ++frames;
      if (game->engine->sceneName() == "MainMenuScene") {
        longestMenu = std::max(longestMenu, ms);
      } else {
        longestSwitch = std::max(longestSwitch, ms);
      }
    }
    game->engine->RunFrame(1.0 / 60);  // the first gameplay frame
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    if (!ok || game->engine->sceneName() != "FreeWorldScene") {
      state.SkipWithError(("the level did not load after " + std::to_string(frames) + " frames, " + std::to_string(Ms(Clock::now() - t0)) + " ms").c_str());
      break;
    }
    menuFrames = std::max(menuFrames, static_cast<double>(frames));

    state.PauseTiming();
    game.reset();
    state.ResumeTiming();
  }
  state.counters["longest_menu_frame_ms"] = longestMenu;
  state.counters["switch_frame_ms"] = longestSwitch;
  state.counters["menu_frames"] = menuFrames;
}
BENCHMARK(BM_LevelButtonToGameplay)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace curb
