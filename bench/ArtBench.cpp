// What the art costs. Windowed ones run under xvfb-run at 1280×720 and skip without a display.
//
//   BM_WindowedProgramToFirstMenuFrame  the curbline program started in a window on a first launch (a
//                                       fresh data folder: the consent panel over the menu), timed
//                                       until it logs that its first frame is on screen; /0 with the
//                                       machine's GL shader cache as it is (warm after the first run),
//                                       /1 cold: each run on an empty shader cache of its own, as on a
//                                       machine that never ran the game (Mesa's MESA_SHADER_CACHE_DIR),
//                                       /2 a later start after the driver's cache was emptied: an
//                                       empty shader cache, the data folder (its kept programs) of
//                                       the run before
//   BM_WindowedStartPieces              the windowed start (MenuBench's BM_ProgramToFirstMenuFrame/1) taken
//                                       apart in one process: window and GL context,
//                                       renderer (shaders, UI fonts), menu scene file, first frame (which
//                                       loads the menu's models and decodes their textures), as counters
//   BM_LoadEveryModel                   every model of assets/models read and baked; counters: models,
//                                       triangles, the size of assets/ in KiB
//   BM_GameplaySceneWithModels          the gameplay scene loaded headless and its first free-drive frame
//                                       drawn by the null renderer (every car and kit model it names is
//                                       loaded); counters: distinct meshes, and from a process of its
//                                       own (the memory probe) the resident memory the load added and
//                                       the peak

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include <epoxy/gl.h>
#include <unistd.h>

#include "BenchProgram.h"
#include "BenchRuntime.h"
#include "app/GameWindow.h"
#include "platform/scene/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/ModelFile.h"
#include "platform/render/NullRenderer.h"
#include "platform/window/Window.h"

namespace curb {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

fs::path BenchData(const char* name) {
  fs::path d = fs::temp_directory_path() / ("curb-bench-art-" + std::string(name) + "-" + std::to_string(getpid()));
  fs::create_directories(d);
  return d;
}

bool NoDisplay(benchmark::State& state) {
  if (std::getenv("DISPLAY")) return false;
  state.SkipWithError("no display (run under xvfb-run)");
  return true;
}

double AssetsKiB() {
  uintmax_t bytes = 0;
  for (const auto& e : fs::recursive_directory_iterator(CURB_BENCH_ASSETS)) {
    if (e.is_regular_file()) bytes += e.file_size();
  }
  return double(bytes) / 1024.0;
}

enum class ShaderCache { Machine, Empty, EmptyDataKept };

void BM_WindowedProgramToFirstMenuFrame(benchmark::State& state) {
  if (NoDisplay(state)) return;
  const auto cache = ShaderCache(state.range(0));
  const fs::path base = BenchData("program");
  if (cache == ShaderCache::EmptyDataKept) {
    bench::MsUntilLine({CURB_BENCH_BINARY, "--frames", "1", "--data-dir", (base / "kept").string()}, "window: first frame",
                       {"MESA_SHADER_CACHE_DIR=" + (base / "driver-cache-first").string()});
  }
  int run = 0;
  for (auto _ : state) {
    ++run;
    const std::string data = (base / (cache == ShaderCache::EmptyDataKept ? "kept" : std::to_string(run))).string();
    std::vector<std::string> env;
    if (cache != ShaderCache::Machine) env.push_back("MESA_SHADER_CACHE_DIR=" + (base / ("driver-cache-" + std::to_string(run))).string());
    const auto ms = bench::MsUntilLine({CURB_BENCH_BINARY, "--frames", "1", "--data-dir", data},
                                       "window: first frame on screen", env);
    if (!ms) {
      state.SkipWithError("the program failed or never showed a frame");
      return;
    }
    state.SetIterationTime(*ms / 1000.0);
  }
  fs::remove_all(base);
}
BENCHMARK(BM_WindowedProgramToFirstMenuFrame)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void BM_WindowedStartPieces(benchmark::State& state) {
  if (NoDisplay(state)) return;
  Log::SetStderr(false);
  const fs::path data = BenchData("pieces");
  double window = 0, renderer = 0, scene = 0, frame = 0, models = 0;
  for (auto _ : state) {
    std::string why;
    const auto t0 = Clock::now();
    {
      auto bare = Window::Open("bench", 1280, 720, &why);
      if (!bare) {
        state.SkipWithError(why.c_str());
        return;
      }
      const auto t1 = Clock::now();
      auto r = GlRenderer::Create(*bare, &why);
      glFinish();
      const auto t2 = Clock::now();
      window += Ms(t0, t1);
      renderer += Ms(t1, t2);
    }
    RuntimeConfig config = bench::BenchRuntime({.physics = true}, data);
    config.window = true;
    auto runtime = Runtime::Create(config, &why);
    if (!runtime) {
      state.SkipWithError(why.c_str());
      return;
    }
    Engine& engine = runtime->engine();
    GameWindow* game = runtime->window();
    const auto t3 = Clock::now();
    if (!engine.LoadSceneNow("MainMenuScene")) state.SkipWithError("the menu scene does not load");
    const auto t4 = Clock::now();
    game->BeforeFrame(1.0 / 60);
    engine.RunFrame(1.0 / 60);
    glFinish();
    const auto t5 = Clock::now();
    scene += Ms(t3, t4);
    frame += Ms(t4, t5);
    // The first frame's model work on its own: the same files read and baked again.
    const auto t6 = Clock::now();
    for (const char* m : {"car_hatch.glb", "car_coupe.glb", "car_rally.glb", "car_super.glb", "wheel_sport.glb",
                          "driver_body.glb", "kit_building.glb", "kit_kerb.glb"}) {
      ModelData d;
      LoadModelFile(fs::path(CURB_BENCH_ASSETS) / "models" / m, d, nullptr);
    }
    models += Ms(t6, Clock::now());
  }
  const double n = double(state.iterations());
  state.counters["windowMs"] = window / n;
  state.counters["shadersFontsMs"] = renderer / n;
  state.counters["menuSceneMs"] = scene / n;
  state.counters["firstFrameMs"] = frame / n;
  state.counters["menuModelsMs"] = models / n;
}
BENCHMARK(BM_WindowedStartPieces)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadEveryModel(benchmark::State& state) {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(fs::path(CURB_BENCH_ASSETS) / "models")) files.push_back(e.path());
  size_t triangles = 0;
  for (auto _ : state) {
    triangles = 0;
    for (const fs::path& f : files) {
      ModelData d;
      if (!LoadModelFile(f, d, nullptr)) state.SkipWithError("a model does not load");
      for (const ModelPart& p : d.parts) triangles += p.mesh.indices.size() / 3;
    }
  }
  state.counters["models"] = double(files.size());
  state.counters["triangles"] = double(triangles);
  state.counters["assetsKiB"] = AssetsKiB();
}
BENCHMARK(BM_LoadEveryModel)->Unit(benchmark::kMillisecond);

void BM_GameplaySceneWithModels(benchmark::State& state) {
  Log::SetStderr(false);
  const fs::path data = BenchData("scene");
  const auto memory = bench::ProbeMemory({"models"});
  if (!memory) {
    state.SkipWithError("the memory probe failed");
    return;
  }
  int meshes = 0;
  for (auto _ : state) {
    RuntimeConfig config = bench::BenchRuntime({.physics = true, .render = true}, data);
    config.prefs = {{"ModeSelection", 2}};
    auto runtime = Runtime::Create(config);
    Engine& engine = runtime->engine();
    NullRenderer& renderer = *runtime->nullRenderer();
    if (!engine.LoadSceneNow("FreeWorldScene")) state.SkipWithError("the gameplay scene does not load");
    engine.RunFrame(1.0 / 60);
    meshes = renderer.meshCount();
  }
  state.counters["residentMiB"] = memory->loadedMiB - memory->startMiB;
  state.counters["peakMiB"] = memory->peakMiB;
  state.counters["meshes"] = meshes;
}
BENCHMARK(BM_GameplaySceneWithModels)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace curb
