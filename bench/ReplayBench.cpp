// Ghosts and the replay viewer:
//   BM_GhostParkingFrame  headless parking level 1, the whole engine frame without (0) and with (1)
//                         the ghost racing beside the idle player; the difference is the ghost's cost
//                         (to stay under 50 us a frame)
//   BM_GhostStep          the ghost's own work of one physics step (a pose looked up and set)
//   BM_ReplayViewerFrame  in a real window (xvfb-run; skips without a display) at quality 0 and 3: the
//                         level as a try shows it (0) and the viewer playing its best run at 4x (1),
//                         which is to stay within the try's frame

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "BenchRuntime.h"
#include "WindowedFrames.h"
#include "app/Track.h"
#include "platform/scene/Engine.h"
#include "platform/vehicle/DrivingInput.h"
#include "replay/GhostCar.h"
#include "replay/GhostStore.h"
#include "replay/ReplayViewer.h"

namespace curb {
namespace {

const std::filesystem::path kData = std::filesystem::temp_directory_path() / "curbline-bench-ghost";

RuntimeConfig ParkingConfig(bool window, bool ghost) {
  RuntimeConfig c = bench::BenchRuntime({.physics = true, .animation = true, .render = true}, kData);
  c.window = window;
  c.prefs = {{"ModeSelection", 0}, {"ParkingLevel", 0}, {"parkingmode", 1}, {"Ghosts", ghost ? 1 : 0}};
  c.keyboardDrives = false;
  return c;
}

// Parking level 1 driven once by its recorded track, so the data folder holds its ghost.
bool MakeGhost(benchmark::State& state) {
  std::error_code ec;
  if (std::filesystem::exists(GhostPath(kData, "parking-0"), ec)) return true;
  std::filesystem::create_directories(kData, ec);
  auto runtime = Runtime::Create(ParkingConfig(false, false));
  std::string error;
  auto track = ReadTrack(std::filesystem::path(CURB_BENCH_ASSETS) / "tracks" / "parking-0.json", error);
  if (!runtime || !track || !runtime->engine().LoadSceneNow("FreeWorldScene")) {
    state.SkipWithError(("cannot drive parking level 1: " + error).c_str());
    return false;
  }
  TrackPlayer player(std::move(*track));
  for (long f = 0; f <= player.lastFrame(); ++f) {
    player.BeforeFrame(runtime->engine(), f);
    runtime->Frames(1);
  }
  DrivingInput::suppressed = false;
  if (std::filesystem::exists(GhostPath(kData, "parking-0"), ec)) return true;
  state.SkipWithError("the drive kept no ghost");
  return false;
}

// The ghost goes round its run again at its end, so every frame has it driving.
void KeepGhostDriving() {
  GhostCar* ghost = GhostCar::live;
  if (ghost && ghost->run() && ghost->step() + 1 >= long(ghost->run()->poses.size())) {
    GhostRun again = *ghost->run();
    ghost->Race(again);
  }
}

void BM_GhostParkingFrame(benchmark::State& state) {
  if (!MakeGhost(state)) return;
  auto runtime = Runtime::Create(ParkingConfig(false, state.range(0) != 0));
  Engine& engine = runtime->engine();
  engine.LoadSceneNow("FreeWorldScene");
  runtime->Frames(200);  // past the start panel
  if ((GhostCar::live && GhostCar::live->run()) != (state.range(0) != 0)) {
    state.SkipWithError("the ghost is not as asked");
    return;
  }
  for (auto _ : state) {
    runtime->Frames(1);
    if (state.range(0)) KeepGhostDriving();
  }
}
BENCHMARK(BM_GhostParkingFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_GhostStep(benchmark::State& state) {
  if (!MakeGhost(state)) return;
  auto runtime = Runtime::Create(ParkingConfig(false, true));
  runtime->engine().LoadSceneNow("FreeWorldScene");
  runtime->Frames(2);
  GhostCar* ghost = GhostCar::live;
  if (!ghost || !ghost->run()) {
    state.SkipWithError("no ghost");
    return;
  }
  const double last = double(ghost->run()->poses.size() - 1);
  double step = 0;
  for (auto _ : state) {
    ghost->SetStep(step);
    step = step >= last ? 0 : step + 1;
  }
}
BENCHMARK(BM_GhostStep)->Unit(benchmark::kNanosecond);

void BM_ReplayViewerFrame(benchmark::State& state) {
  if (bench::NoDisplay(state) || !MakeGhost(state)) return;
  RuntimeConfig config = ParkingConfig(true, false);
  config.quality = int(state.range(0));
  const bool viewer = state.range(1) != 0;
  ReplayViewer::watchBestOnLoad = viewer;
  bench::WindowedFrames frames;
  if (!frames.Open(state, config)) return;
  frames.Frames(2);  // the viewer starts with the scene's first frame
  ReplayViewer* v = ReplayViewer::live;
  if (viewer && !(v && v->watching() && GhostCar::live && GhostCar::live->run())) {
    state.SkipWithError("the viewer does not play the best run");
    return;
  }
  if (viewer) v->ReplaySpeed(2);
  auto frame = [&] {
    frames.Frames(1);
    if (viewer && v->playback().paused()) v->ReplayPause();  // at the end: from the start again
  };
  for (int i = 0; i < 60; ++i) frame();  // everything uploaded
  frames.Time(state, frame);
}
BENCHMARK(BM_ReplayViewerFrame)
    ->ArgsProduct({{0, 3}, {0, 1}})
    ->ArgNames({"quality", "viewer"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0);

}  // namespace
}  // namespace curb
