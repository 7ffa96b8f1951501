// Engine costs: notification dispatch against a plain virtual loop, and loading a large scene file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "BenchRuntime.h"
#include "platform/scene/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneLoader.h"

namespace curb {
namespace {

class Spinner : public Component {
 public:
  float angle = 0;
  void OnUpdate() override { angle += 0.5f; }
};

class Counter : public Component {
 public:
  int n = 0;
  void OnUpdate() override { ++n; }
};

void RegisterBenchTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  ComponentRegistry::Global().Register<Spinner>("BenchSpinner").Field("angle", &Spinner::angle);
  ComponentRegistry::Global().Register<Counter>("BenchCounter");
}

std::filesystem::path BenchDir() {
  auto dir = std::filesystem::temp_directory_path() / "curb-bench";
  std::filesystem::create_directories(dir / "scenes");
  return dir;
}

void WriteScene(const std::filesystem::path& dir, const std::string& name, int objects, bool nested) {
  std::ofstream out(dir / "scenes" / (name + ".json"));
  out << R"({"objects": [)";
  for (int i = 0; i < objects; ++i) {
    out << (i ? "," : "") << R"({"name": "O)" << i << R"(", "position": [)" << i << R"(, 0, 1], "tag": "Prop",)"
        << R"("components": [{"type": "BenchSpinner", "angle": 1.5}, {"type": "BenchCounter"}])";
    if (nested) out << R"(, "children": [{"name": "Child", "shown": false}])";
    out << "}";
  }
  out << "]}";
}

// The engine alone (every system of the runtime off) over the benchmark's own scene folder.
std::unique_ptr<Runtime> MakeEngine() {
  RegisterBenchTypes();
  Log::SetStderr(false);
  RuntimeConfig c = bench::BenchRuntime({}, BenchDir() / "data");
  c.assetsDir = BenchDir();
  return Runtime::Create(c);
}

// 1,000 objects with 2 components each: one headless frame (items = component calls).
void BM_FrameDispatch(benchmark::State& state) {
  auto runtime = MakeEngine();
  Engine* engine = &runtime->engine();
  WriteScene(BenchDir(), "Dispatch", 1000, false);
  engine->LoadSceneNow("Dispatch");
  engine->RunFrame(1.0 / 60);
  for (auto _ : state) engine->RunFrame(1.0 / 60);
  state.SetItemsProcessed(state.iterations() * 2000);
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameDispatch);

// The same 2,000 components called through a plain loop of virtual calls: the floor for the above.
void BM_PlainVirtualLoop(benchmark::State& state) {
  std::vector<std::unique_ptr<Component>> comps;
  for (int i = 0; i < 1000; ++i) {
    comps.push_back(std::make_unique<Spinner>());
    comps.push_back(std::make_unique<Counter>());
  }
  for (auto _ : state) {
    for (auto& c : comps) c->OnUpdate();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_PlainVirtualLoop);

// A generated 5,000-object scene file, read, parsed and built.
void BM_SceneLoad5000(benchmark::State& state) {
  auto runtime = MakeEngine();
  Engine* engine = &runtime->engine();
  WriteScene(BenchDir(), "Load5000", 5000, false);
  for (auto _ : state) {
    if (!engine->LoadSceneNow("Load5000")) state.SkipWithError("load failed");
  }
}
BENCHMARK(BM_SceneLoad5000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace curb
