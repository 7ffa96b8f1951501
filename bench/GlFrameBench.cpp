// Frame cost in a real window (run under xvfb-run at 1280×720; skips without a display):
//   BM_ClearOnlyFrame    the floor: clear the window and show it
//   BM_FreeDriveFrame    the free-drive scene, the whole engine frame (physics, game, visibility,
//                        3D pass, UI) per graphics quality level, with its draw calls
//   BM_CityTrafficFrame  the same with the car put down on a street among the traffic, looking
//                        down it (budget: quality 2 under 16.6 ms on all cores, quality 1 on four
//                        rasteriser threads)
// and headless:
//   BM_VisibilityPass    the render system's late frame over 5,000 renderers with the null renderer

#include <benchmark/benchmark.h>

#include <memory>

#include <epoxy/gl.h>

#include "BenchRuntime.h"
#include "WindowedFrames.h"
#include "platform/scene/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/Quality.h"
#include "platform/render/Renderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/window/Window.h"
#include "platform/vehicle/VehicleController.h"

#include <glm/gtc/quaternion.hpp>

namespace curb {
namespace {

void BM_ClearOnlyFrame(benchmark::State& state) {
  if (bench::NoDisplay(state)) return;
  std::string why;
  auto window = Window::Open("bench", 1280, 720, &why);
  if (!window) {
    state.SkipWithError(why.c_str());
    return;
  }
  InputState input;
  for (auto _ : state) {
    window->PumpEvents(input);
    glClearColor(0.5f, 0.7f, 0.9f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    window->Swap();
    glFinish();
  }
}
BENCHMARK(BM_ClearOnlyFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

void FreeDriveFrame(benchmark::State& state, bool amongTraffic) {
  const std::filesystem::path data = std::filesystem::temp_directory_path() / "curbline-bench-frame";
  RuntimeConfig config = bench::BenchRuntime({.physics = true}, data);
  config.prefs = {{"ModeSelection", 2}};
  config.quality = int(state.range(0));
  bench::WindowedFrames frames;
  if (!frames.Open(state, config)) return;
  frames.Frames(1);
  if (amongTraffic && VehicleController::current)  // the street east of the delivery marker, facing east
    VehicleController::current->Teleport({150.0f, 0.8f, -116.5f}, glm::angleAxis(glm::radians(-90.0f), glm::vec3(0, 1, 0)),
                                         false);
  frames.Frames(200);  // past the start panel, everything uploaded
  frames.Time(state);
  frames.CountDraws(state);
}
void BM_FreeDriveFrame(benchmark::State& state) { FreeDriveFrame(state, false); }
void BM_CityTrafficFrame(benchmark::State& state) { FreeDriveFrame(state, true); }
BENCHMARK(BM_CityTrafficFrame)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_FreeDriveFrame)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

void BM_VisibilityPass(benchmark::State& state) {
  const std::filesystem::path data = std::filesystem::temp_directory_path() / "curbline-bench-vis";
  auto runtime = Runtime::Create(bench::BenchRuntime({.render = true}, data));
  Engine& engine = runtime->engine();
  NullRenderer& renderer = *runtime->nullRenderer();
  RenderSystem& system = *runtime->render();
  GameObject* eye = engine.CreateObject("Eye");
  eye->SetPosition({0, 2, 0});
  eye->AddComponent<Camera>()->farClip = 600;
  // A city grid of props under a few parents, half of them behind the camera.
  const int n = int(state.range(0));
  std::vector<GameObject*> blocks;
  for (int b = 0; b < 50; ++b) blocks.push_back(engine.CreateObject("Block" + std::to_string(b)));
  for (int i = 0; i < n; ++i) {
    GameObject* o = engine.CreateObject("Prop", blocks[size_t(i % 50)]);
    o->SetPosition({float((i * 37) % 400) - 200, 0.5f, float((i * 53) % 800) - 400});
    o->SetLayer(i % 4 == 0 ? 10 : 0);
    o->AddComponent<MeshRenderer>()->mesh = i % 3 ? "box" : "cylinder";
  }
  engine.SetQualityLevel(int(state.range(1)));
  system.LateFrame();
  float yaw = 0;
  for (auto _ : state) {
    yaw += 1.0f;  // turn a degree per frame so visibility keeps changing
    eye->SetRotation(glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)));
    system.LateFrame();
  }
  state.counters["visible"] = system.stats().visible;
  state.counters["batches"] = double(renderer.plan().scene.batches.size());
}
// At the quality without shadows and at the default one, which also picks the shadow casters.
BENCHMARK(BM_VisibilityPass)->Args({5000, 0})->Args({5000, kDefaultQuality})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace curb
