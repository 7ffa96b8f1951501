#!/usr/bin/env bash
# Builds the release and the sanitizer (address + undefined) presets and runs every test in both.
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
