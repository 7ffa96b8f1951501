// A recorded drive of a million presses of a button that is nowhere, replayed headless by the real
// program in the free-drive scene: reading the file and looking for the button must stay far from
// the minutes and the hundreds of megabytes such a file once took.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>

#include "BenchProgram.h"

namespace curb {
namespace {

void BM_TrackOfAMillionMissingPresses(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "curb-bench-track";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto track = dir / "presses.json";
  {
    std::ofstream out(track);
    out << R"({"steps": [)";
    for (int i = 0; i < 1000000; ++i) out << (i ? "," : "") << R"({"t":0.5,"press":"NoSuchOp"})";  // 29 MB, under the cap
    out << "]}";
  }
  for (auto _ : state) {
    std::filesystem::remove_all(dir / "data");
    if (!bench::RunQuietly({CURB_BENCH_BINARY, "--headless", "--scene", "FreeWorldScene", "--data-dir",
                            (dir / "data").string(), "--drive", track.string()}))
      state.SkipWithError("the run failed");
  }
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  state.counters["log_KB"] = static_cast<double>(std::filesystem::file_size(dir / "data" / "curbline.log")) / 1024.0;
}
BENCHMARK(BM_TrackOfAMillionMissingPresses)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace curb
