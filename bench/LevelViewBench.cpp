// Frame cost in a real window (run under xvfb-run at 1280×720; skips without a display) of the two
// level kinds beside the city (GlFrameBench's BM_FreeDriveFrame):
//   BM_LevelViewFrame/MODE/QUALITY  the busiest parking level (mode 0) or stunt course (mode 1), as
//                                   BusiestLevel.h picks it, seen from the chase camera at its start
//                                   once the start panel has gone: the whole engine frame per
//                                   graphics quality level, with its draw calls and the CPU time of
//                                   all threads per frame (workMs)

#include <benchmark/benchmark.h>

#include <string>

#include "BenchRuntime.h"
#include "BusiestLevel.h"
#include "WindowedFrames.h"

namespace curb {
namespace {

void BM_LevelViewFrame(benchmark::State& state) {
  const int mode = int(state.range(0));
  const bench::LevelPick pick = bench::BusiestLevel(mode);
  RuntimeConfig config = bench::BenchRuntime({.physics = true});
  config.prefs = {{"ModeSelection", mode}, {bench::LevelPref(mode), pick.level}, {"parkingmode", mode == 0 ? 1 : 0}};
  config.quality = int(state.range(1));
  bench::WindowedFrames frames;
  if (!frames.Open(state, config)) return;
  frames.Frames(200);  // past the start panel, everything uploaded
  frames.Time(state);
  state.SetLabel((mode == 0 ? "parking level " : "stunt course ") + std::to_string(pick.level));
  frames.CountDraws(state);
}
BENCHMARK(BM_LevelViewFrame)->ArgsProduct({{0, 1}, {2, 3}})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

}  // namespace
}  // namespace curb
