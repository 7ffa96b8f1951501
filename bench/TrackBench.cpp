// Reading recorded drives: a long recording (an input change on most frames, written the way the
// recorder writes it) and the shipped parking drive. Bytes per second are the figure to compare.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/Track.h"

namespace curb {
namespace {

// `steps` steps of a recording: throttle, brake, steer and handbrake on each, one a line.
std::string LongRecording(int steps) {
  std::string text = "{\"steps\": [\n";
  char line[160];
  for (int i = 0; i < steps; ++i) {
    const double steer = ((i * 37) % 201 - 100) / 100.0;
    std::snprintf(line, sizeof line,
                  "  {\"brake\":%s,\"handbrake\":%s,\"steer\":%.2f,\"t\":%.3f,\"throttle\":%s}%s\n",
                  i % 7 == 0 ? "1.0" : "0.0", i % 50 == 0 ? "true" : "false", steer, i / 60.0,
                  i % 3 == 0 ? "0.0" : "1.0", i + 1 < steps ? "," : "");
    text += line;
  }
  return text + "]}\n";
}

void ParseEach(benchmark::State& state, const std::string& text) {
  size_t steps = 0;
  for (auto _ : state) {
    std::string error;
    auto track = ParseTrack(text, "bench.json", error);
    if (!track) {
      state.SkipWithError(error.c_str());
      return;
    }
    steps = track->steps.size();
    benchmark::DoNotOptimize(track);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["steps"] = static_cast<double>(steps);
}

void BM_ParseTrack_LongRecording(benchmark::State& state) {
  ParseEach(state, LongRecording(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_ParseTrack_LongRecording)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_ParseTrack_ParkingDrive(benchmark::State& state) {
  std::ifstream in(std::filesystem::path(CURB_BENCH_ASSETS) / "tracks" / "parking-0.json");
  std::stringstream text;
  text << in.rdbuf();
  ParseEach(state, text.str());
}
BENCHMARK(BM_ParseTrack_ParkingDrive)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace curb
