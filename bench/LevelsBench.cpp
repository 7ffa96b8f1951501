// The gameplay scene with all its levels (20 parking, 20 stunt, the city and its four starts):
//   BM_GameplaySceneLoad   parse and build the whole scene, with the memory it holds once loaded
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/ComponentCatalogue.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/scene/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/prefs/PrefsStore.h"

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
  RegisterAllComponents();
  Log::SetStderr(false);
  const double before = ResidentMb();
  double loaded = 0;
  size_t objects = 0;  // components, in fact: the engine's unit of work
  for (auto _ : state) {
    Engine engine(EngineConfig{CURB_BENCH_ASSETS, std::filesystem::temp_directory_path() / "curb-bench"});
    engine.SetPrefs(PrefsStore::OpenInMemory());
    engine.SetAudio(std::make_unique<NullAudioDevice>());
    PhysicsSystem physics(engine);
    engine.prefs().SetInt("ModeSelection", static_cast<int>(state.range(0)));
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
