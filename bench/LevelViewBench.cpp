// Frame cost in a real window (run under xvfb-run at 1280×720; skips without a display) of the two
// level kinds beside the city (GlFrameBench's BM_FreeDriveFrame):
//   BM_LevelViewFrame/MODE/QUALITY  the busiest parking level (mode 0) or stunt course (mode 1), as
//                                   BusiestLevel.h picks it, seen from the chase camera at its start
//                                   once the start panel has gone: the whole engine frame per
//                                   graphics quality level, with its draw calls and the CPU time of
//                                   all threads per frame (workMs)

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <memory>

#include "BenchRuntime.h"
#include "BusiestLevel.h"
#include "app/GameWindow.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"

namespace curb {
namespace {

double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void BM_LevelViewFrame(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display (run under xvfb-run)");
    return;
  }
  const int mode = int(state.range(0));
  const bench::LevelPick pick = bench::BusiestLevel(mode);
  RuntimeConfig config = bench::BenchRuntime({.physics = true});
  config.window = true;
  config.prefs = {{"ModeSelection", mode}, {bench::LevelPref(mode), pick.level}, {"parkingmode", mode == 0 ? 1 : 0}};
  config.quality = int(state.range(1));
  std::string why;
  auto runtime = Runtime::Create(config, &why);
  if (!runtime) {
    state.SkipWithError(why.c_str());
    return;
  }
  Engine& engine = runtime->engine();
  GameWindow* window = runtime->window();
  if (!engine.LoadSceneNow("FreeWorldScene")) {
    state.SkipWithError("FreeWorldScene does not load");
    return;
  }
  for (int i = 0; i < 200; ++i) {  // past the start panel, everything uploaded
    window->BeforeFrame(1.0 / 60.0);
    engine.RunFrame(1.0 / 60.0);
  }
  const double work0 = CpuMs();
  for (auto _ : state) {
    window->BeforeFrame(1.0 / 60.0);
    engine.RunFrame(1.0 / 60.0);
  }
  const Renderer& r = window->renderer();
  state.SetLabel((mode == 0 ? "parking level " : "stunt course ") + std::to_string(pick.level));
  state.counters["workMs"] = (CpuMs() - work0) / double(state.iterations());
  state.counters["drawCalls"] = r.stats().drawCalls;
  state.counters["shadowDraws"] = r.stats().shadowDrawCalls;
  state.counters["renderers"] = r.stats().items;
  state.counters["visible"] = r.stats().visibleItems;
}
BENCHMARK(BM_LevelViewFrame)->ArgsProduct({{0, 1}, {2, 3}})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

}  // namespace
}  // namespace curb
