// Frame cost of the GL renderer on a street of a few thousand items, per quality level. Needs a
// display (run under xvfb-run); skips otherwise.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/GlRenderer.h"
#include "platform/window/Window.h"

namespace curb {
namespace {

FrameDesc CityBlock(int props) {
  FrameDesc f;
  f.camera.position = {0, 4, 12};
  f.camera.rotation = glm::quatLookAt(glm::normalize(glm::vec3(0, 1, -20) - f.camera.position), glm::vec3(0, 1, 0));
  f.camera.layerCullDistances[2] = 150;
  f.items.push_back({MeshKind::Plane, glm::scale(glm::mat4(1), glm::vec3(800, 1, 800)), {0.4f, 0.6f, 0.3f, 1}});
  const MeshKind kinds[] = {MeshKind::Box, MeshKind::Cylinder, MeshKind::Sphere, MeshKind::Ramp, MeshKind::Wheel};
  for (int i = 0; i < props; ++i) {
    float x = float((i * 37) % 120) - 60, z = -float((i * 53) % 400);
    DrawItem item;
    item.mesh = kinds[i % 5];
    item.model = glm::scale(glm::translate(glm::mat4(1), {x, 1, z}), glm::vec3(1.5f + float(i % 3)));
    item.color = {0.3f + 0.1f * float(i % 7), 0.5f, 0.8f - 0.1f * float(i % 5), 1};
    item.layer = i % 3 == 0 ? 2 : 0;
    f.items.push_back(item);
  }
  return f;
}

void BM_GlFrame(benchmark::State& state) {
  std::string why;
  auto window = Window::Open("bench", 1280, 720, &why);
  if (!window) {
    state.SkipWithError(why.c_str());
    return;
  }
  auto renderer = GlRenderer::Create(*window, &why);
  if (!renderer) {
    state.SkipWithError(why.c_str());
    return;
  }
  renderer->SetQuality(int(state.range(0)));
  FrameDesc frame = CityBlock(int(state.range(1)));
  InputState input;
  for (int i = 0; i < 3; ++i) renderer->Render(frame);  // warm up: shader variants, buffers
  for (auto _ : state) {
    window->PumpEvents(input);
    renderer->Render(frame);
  }
  state.counters["drawCalls"] = renderer->stats().drawCalls;
  state.counters["shadowDraws"] = renderer->stats().shadowDrawCalls;
  state.counters["visible"] = renderer->stats().visibleItems;
  state.counters["items"] = renderer->stats().items;
}
BENCHMARK(BM_GlFrame)->ArgsProduct({{0, 2, 3, 5}, {0, 100, 5000}})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

}  // namespace
}  // namespace curb
