// The gameplay scene with all its levels (20 parking, 20 stunt, the city and its four starts):
//   BM_GameplaySceneLoad   parse and build the whole scene; the memory it holds once loaded comes
//                          from a process of its own (the probe), where no earlier benchmark's freed
//                          memory hides it
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "BenchProgram.h"
#include "BenchRuntime.h"
#include "platform/scene/Engine.h"
#include "platform/core/Log.h"

namespace curb {
namespace {

void BM_GameplaySceneLoad(benchmark::State& state) {
  Log::SetStderr(false);
  const auto memory = bench::ProbeMemory({"scene", std::to_string(state.range(0))});
  if (!memory) {
    state.SkipWithError("the memory probe failed");
    return;
  }
  size_t objects = 0;  // components, in fact: the engine's unit of work
  for (auto _ : state) {
    RuntimeConfig config = bench::BenchRuntime({.physics = true}, std::filesystem::temp_directory_path() / "curb-bench");
    config.prefs = {{"ModeSelection", static_cast<int>(state.range(0))}};
    auto runtime = Runtime::Create(config);
    Engine& engine = runtime->engine();
    if (!engine.LoadSceneNow("FreeWorldScene")) {
      state.SkipWithError("FreeWorldScene does not load");
      return;
    }
    state.PauseTiming();
    objects = 0;
    engine.ForEachComponent([&](Component&) { ++objects; });
    state.ResumeTiming();
  }
  state.counters["components"] = static_cast<double>(objects);
  state.counters["resident_MB"] = memory->loadedMiB;
  state.counters["scene_MB"] = memory->loadedMiB - memory->startMiB;
  state.counters["peak_MB"] = memory->peakMiB;
}
BENCHMARK(BM_GameplaySceneLoad)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace curb
