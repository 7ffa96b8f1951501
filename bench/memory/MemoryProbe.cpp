// The memory a load holds, measured in a process of its own: in the benchmark program the allocator
// hands a load the memory earlier benchmarks freed, and the resident size hardly moves. The level
// and art benchmarks start this program once per case and read the line it prints:
//
//   curbline_bench_memory scene MODE    the gameplay scene loaded headless with physics (LevelsBench)
//   curbline_bench_memory models        the same with the null renderer and its first free-drive
//                                       frame, which loads every model it names (ArtBench)
//
// prints "start_MiB=S loaded_MiB=L peak_MiB=P": resident at the start, resident once loaded, and the
// process's peak resident size.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

#include "../BenchRuntime.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

namespace {

double ResidentMiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double PeakMiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_maxrss) / 1024.0;  // KiB on Linux
}

}  // namespace

int main(int argc, char** argv) {
  using namespace curb;
  const bool models = argc == 2 && std::strcmp(argv[1], "models") == 0;
  const bool scene = argc == 3 && std::strcmp(argv[1], "scene") == 0;
  if (!models && !scene) {
    std::fprintf(stderr, "usage: %s scene MODE | models\n", argv[0]);
    return 2;
  }
  Log::SetStderr(false);
  const double start = ResidentMiB();
  RuntimeConfig config = bench::BenchRuntime({.physics = true, .render = models});
  config.prefs = {{"ModeSelection", models ? 2 : std::atoi(argv[2])}};
  auto runtime = Runtime::Create(config);
  if (!runtime || !runtime->engine().LoadSceneNow("FreeWorldScene")) {
    std::fprintf(stderr, "the gameplay scene does not load\n");
    return 1;
  }
  if (models) runtime->engine().RunFrame(1.0 / 60);
  std::printf("start_MiB=%.1f loaded_MiB=%.1f peak_MiB=%.1f\n", start, ResidentMiB(), PeakMiB());
  return 0;
}
