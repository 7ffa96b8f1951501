// The gameplay scene with all its levels (20 parking, 20 stunt, the city and its four starts):
//   BM_GameplaySceneLoad   parse and build the whole scene, with the memory it holds once loaded
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "BenchRuntime.h"
#include "platform/scene/Engine.h"
#include "platform/core/Log.h"

namespace curb {
namespace {

// Resident memory of the process, MB.
double ResidentMb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_GameplaySceneLoad(benchmark::State& state) {
  Log::SetStderr(false);
  const double before = ResidentMb();
  double loaded = 0;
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
    loaded = ResidentMb();
    objects = 0;
    engine.ForEachComponent([&](Component&) { ++objects; });
    state.ResumeTiming();
  }
  state.counters["components"] = static_cast<double>(objects);
  state.counters["resident_MB"] = loaded;
  state.counters["scene_MB"] = loaded - before;
}
BENCHMARK(BM_GameplaySceneLoad)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace curb
