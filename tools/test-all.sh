#!/usr/bin/env bash
# Builds the release and the sanitizer (address + undefined + float-cast-overflow) presets and runs
# every test in both, then builds the fuzz preset (clang) and runs each fuzz target for a bounded time
# (CURB_FUZZ_RUNS inputs or CURB_FUZZ_SECONDS each, 20,000 and 35 by default), then the
# thread-sanitizer build once on the tests that cross threads. GUI tests run under Xvfb with Mesa's software renderer.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
export ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy
run_preset() {
  local preset=$1
  cmake --preset "$preset" -DCURB_WERROR=ON >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  xvfb-run -a -s "-screen 0 1280x720x24" ctest --preset "$preset" -j "$jobs"
}
run_preset release
run_preset dev
cmake --preset fuzz -DCURB_WERROR=ON >/dev/null
cmake --build --preset fuzz -j "$jobs"
bash fuzz/run.sh "${CURB_FUZZ_SECONDS:-35}"
# ThreadSanitizer: one build of the test program, run on the tests whose work crosses threads
# (downloads, the ad client, analytics and their hand-over to the main thread).
cmake --preset tsan -DCURB_WERROR=ON >/dev/null
cmake --build --preset tsan -j "$jobs"
ctest --preset tsan -j "$jobs"
