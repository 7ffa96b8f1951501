#pragma once
// The frame benchmarks in a real window (run under xvfb-run at 1280×720; they skip without a
// display): the runtime opened with its window on a loaded scene, frames played as a window plays
// them, and the timed frames' CPU time of every thread (the game's and the software rasteriser's)
// per frame as the counter `workMs`: the work a frame costs, steadier than the wall time on a shared
// machine.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "BenchRuntime.h"
#include "app/GameWindow.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"

namespace curb::bench {

inline double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

/// Skips `state` and is true when there is no display to open a window on.
inline bool NoDisplay(benchmark::State& state) {
  if (std::getenv("DISPLAY")) return false;
  state.SkipWithError("no display (run under xvfb-run)");
  return true;
}

class WindowedFrames {
 public:
  /// Opens `config` with its window and loads `scene`; false, with `state` skipped and the reason,
  /// when there is no display or either fails.
  bool Open(benchmark::State& state, RuntimeConfig config, const char* scene = "FreeWorldScene") {
    if (NoDisplay(state)) return false;
    config.window = true;
    std::string why;
    runtime_ = Runtime::Create(config, &why);
    if (!runtime_) {
      state.SkipWithError(why.c_str());
      return false;
    }
    if (!engine().LoadSceneNow(scene)) {
      state.SkipWithError((std::string(scene) + " does not load").c_str());
      return false;
    }
    return true;
  }

  /// `n` engine frames as a window plays them: its events read, then a 1/60 s frame. No glFinish: a
  /// frame goes on screen while the next is prepared, so each waits for the previous frame's GPU
  /// (llvmpipe) work, as play does.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      window().BeforeFrame(1.0 / 60.0);
      engine().RunFrame(1.0 / 60.0);
    }
  }

  /// Each of `state`'s iterations is one call of `frame`; sets workMs.
  template <class Frame>
  void Time(benchmark::State& state, Frame frame) {
    const double work0 = ProcessCpuMs();
    for (auto _ : state) frame();
    state.counters["workMs"] = (ProcessCpuMs() - work0) / double(state.iterations());
  }
  void Time(benchmark::State& state) {
    Time(state, [this] { Frames(1); });
  }

  /// The last frame's draw calls (the 3D and the shadow pass), items and visible items.
  void CountDraws(benchmark::State& state) const {
    const Renderer& r = runtime_->window()->renderer();
    state.counters["drawCalls"] = r.stats().drawCalls;
    state.counters["shadowDraws"] = r.stats().shadowDrawCalls;
    state.counters["renderers"] = r.stats().items;
    state.counters["visible"] = r.stats().visibleItems;
  }

  Engine& engine() const { return runtime_->engine(); }
  GameWindow& window() const { return *runtime_->window(); }

 private:
  std::unique_ptr<Runtime> runtime_;
};

}  // namespace curb::bench
