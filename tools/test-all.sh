#!/usr/bin/env bash
# Builds the release and the sanitizer (address + undefined) presets and runs every test in both,
# then the thread-sanitizer build on the tests that cross threads.
# GUI tests run under Xvfb with Mesa's software renderer.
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
# ThreadSanitizer: one build of the test program, run on the tests whose work crosses threads
# (downloads, the ad client, analytics and their hand-over to the main thread).
cmake --preset tsan -DCURB_WERROR=ON >/dev/null
cmake --build --preset tsan -j "$jobs"
ctest --preset tsan -j "$jobs"
