// Engine costs: notification dispatch against a plain virtual loop, and loading a large scene file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <vector>

#include "BenchRuntime.h"
#include "platform/scene/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneLoader.h"

namespace curb {
namespace {

// Measures the engine's own overhead with two components whose updates do almost nothing, so the
// time left is dispatch and loading. The scene benchmarks first get an engine from MakeEngine,
// then write a generated JSON scene under its asset folder and load it by name. The plain loop
// runs the same two classes without an engine, which makes its item rate directly comparable with
// the frame benchmark's.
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

class Bob : public Component {
 public:
  float height = 0;
};

void RegisterBenchTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  ComponentRegistry::Global().Register<Spinner>("BenchSpinner").Field("angle", &Spinner::angle);
  ComponentRegistry::Global().Register<Counter>("BenchCounter");
  ComponentRegistry::Global().Register<Bob>("BenchBob").Field("height", &Bob::height);
}

std::filesystem::path BenchDir() {
  auto dir = std::filesystem::temp_directory_path() / "curb-bench";
  std::filesystem::create_directories(dir / "scenes");
  std::filesystem::create_directories(dir / "prefabs");
  return dir;
}

// Prefab instances as the shipped free-drive scene has them: of its 4,244 objects 2,197 are
// instances, of which half only move and scale their prefab, a third override one component and a
// sixth override or add two (the coins add their spin and bob). Per 100 objects: 48 plain, 26
// instances as they are, 18 with one override, 8 that add two components.
void WritePrefabs(const std::filesystem::path& dir) {
  std::ofstream(dir / "prefabs" / "bench_kit.json")
      << R"({"name": "Kit", "tag": "Prop", "comment": "a kit piece: collider and look",)"
      << R"("components": [{"type": "BenchSpinner", "angle": 0.5}, {"type": "BenchCounter"}]})";
  std::ofstream(dir / "prefabs" / "bench_coin.json")
      << R"({"name": "Coin", "tag": "Coin", "scale": [0.9, 0.15, 0.9], "components": [{"type": "BenchSpinner", "angle": 1}]})";
}

void WriteMixedObject(std::ostream& out, int i) {
  const int kind = i % 100;
  out << R"({"name": "O)" << i << R"(", "position": [)" << i << ", 0, 1]";
  if (kind < 48) {
    out << R"(, "tag": "Prop", "components": [{"type": "BenchSpinner", "angle": 1.5}, {"type": "BenchCounter"}]})";
  } else if (kind < 74) {
    out << R"(, "prefab": "bench_kit", "scale": [2, 1, 3]})";
  } else if (kind < 92) {
    out << R"(, "prefab": "bench_kit", "components": [{"type": "BenchSpinner", "angle": 2.5}]})";
  } else {
    out << R"(, "prefab": "bench_coin", "components": [{"type": "BenchCounter"}, {"type": "BenchBob", "height": 0.25}]})";
  }
}

void WriteScene(const std::filesystem::path& dir, const std::string& name, int objects, bool nested,
                bool instances = false) {
  std::ofstream out(dir / "scenes" / (name + ".json"));
  out << R"({"objects": [)";
  if (instances) WritePrefabs(dir);
  for (int i = 0; i < objects; ++i) {
    if (instances) {
      out << (i ? "," : "");
      WriteMixedObject(out, i);
      continue;
    }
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
    // Types alternate in the order each scene object lists them.
    comps.push_back(std::make_unique<Spinner>());
    comps.push_back(std::make_unique<Counter>());
  }
  for (auto _ : state) {
    for (auto& c : comps) c->OnUpdate();
    // Makes the compiler treat memory as read here, so it can't merge or drop updates across
    // iterations.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_PlainVirtualLoop);

// A generated 5,000-object scene file with the shipped scenes' mix of prefab instances, read,
// expanded, parsed and built.
void BM_SceneLoad5000(benchmark::State& state) {
  auto runtime = MakeEngine();
  Engine* engine = &runtime->engine();
  WriteScene(BenchDir(), "Load5000", 5000, false, true);
  for (auto _ : state) {
    if (!engine->LoadSceneNow("Load5000")) state.SkipWithError("load failed");
  }
}
BENCHMARK(BM_SceneLoad5000)->Unit(benchmark::kMillisecond);

// The same size without a single instance: what the instances add is the difference.
void BM_SceneLoad5000Plain(benchmark::State& state) {
  auto runtime = MakeEngine();
  Engine* engine = &runtime->engine();
  WriteScene(BenchDir(), "Load5000Plain", 5000, false);
  for (auto _ : state) {
    if (!engine->LoadSceneNow("Load5000Plain")) state.SkipWithError("load failed");
  }
}
BENCHMARK(BM_SceneLoad5000Plain)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace curb
