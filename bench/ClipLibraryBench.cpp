#include <benchmark/benchmark.h>

#include "platform/audio/ClipLibrary.h"

// Start-up cost of synthesising every built-in sound; paid once per run (and per headless test).
static void BM_ClipLibraryBuild(benchmark::State& state) {
  for (auto _ : state) {
    curb::ClipLibrary library;
    benchmark::DoNotOptimize(library.clips().data());
  }
}
BENCHMARK(BM_ClipLibraryBuild)->Unit(benchmark::kMillisecond);
