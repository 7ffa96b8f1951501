#!/usr/bin/env bash
# Builds the release and the sanitizer (address + undefined + float-cast-overflow) presets and runs
# every test in both, then builds the fuzz preset (clang) and runs each fuzz target for a bounded time
# (CURB_FUZZ_RUNS inputs or CURB_FUZZ_SECONDS each, 20,000 and 35 by default, 20 s below four cores), then the
# thread-sanitizer build once on the tests that cross threads. GUI tests run under Xvfb with Mesa's software renderer
# (on a machine of fewer than 8 cores only in the release leg).
# Each preset is built once. Parallel work follows the machine within bounds: CURB_JOBS compiles and
# tests at a time (default one per core, but no more than one per 1.5 GB of free memory, what a
# compile or a sanitized test may take), each window's software rasteriser draws on at most four
# threads (the four slots a GUI test holds), and the fuzz targets run side by side, one per job.
set -euo pipefail
cd "$(dirname "$0")/.."
cores=$(nproc)
by_memory=$(awk '/^MemAvailable:/ { print int($2 / 1500000) }' /proc/meminfo)
jobs=${CURB_JOBS:-$((cores < by_memory ? cores : by_memory))}
((jobs >= 1)) || jobs=1
export LP_NUM_THREADS=${LP_NUM_THREADS:-$((cores < 4 ? cores : 4))}
export ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy
echo "test-all: $jobs jobs on $cores cores"
leg() { echo "test-all: $1 took $((SECONDS - start)) s"; start=$SECONDS; }
start=$SECONDS
# CI's builds keep line tables only (-g1): stack traces and sanitizer reports still name every line,
# and a build takes a quarter less time than with full debug information.
ci_flags=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
          -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1)
# Each build here starts from nothing: the unoptimised sanitizer build and the clang fuzz build
# precompile the heavy headers once (CURB_PCH) instead of parsing them in every file. The optimised
# GCC builds (release, tsan) go without: with a precompiled header GCC 12's optimiser makes a false
# array-bounds report inside std::string, which -Werror would turn into a failure.
pch=(-DCURB_PCH=ON)
build_targets=()  # empty: everything
configure_extra=()
run_preset() {
  local preset=$1
  shift
  cmake --preset "$preset" -DCURB_WERROR=ON "${ci_flags[@]}" ${configure_extra[@]:+"${configure_extra[@]}"} >/dev/null
  cmake --build --preset "$preset" -j "$jobs" ${build_targets[@]:+--target "${build_targets[@]}"}
  leg "building $preset"
  xvfb-run -a -s "-screen 0 1280x720x24" ctest --preset "$preset" -j "$jobs" "$@"
  leg "testing $preset"
}
run_preset release
# The sanitizer leg leaves out the levels' wins by every car (label levels): 240 drives of release code
# that the release leg has just made, which would take many times as long sanitized.
# It is bounded further on a small machine: the windowed and install tests and the drives of
# levels 1 to 19 of each mode, which the release leg has just run and which take most of a sanitized
# run's time, are left to it (level 0 of every kind of drive still runs sanitized), and of the rest
# every second test runs sanitized (all of them ran in the release leg).
# It builds only what those tests run: not the windowed tests nor the benchmarks.
configure_extra=("${pch[@]}")
if ((cores < 8)); then
  build_targets=(curbline curbline_tests curbline_analytics_child curb_autopilot curb_carlab)
  run_preset dev -LE 'gui|install|levels' -E '/(Parking|Stunt)[1-9][0-9]?( |$)' -I 1,,2
  build_targets=()
else
  run_preset dev -LE levels
fi
cmake --preset fuzz -DCURB_WERROR=ON "${pch[@]}" >/dev/null
cmake --build --preset fuzz -j "$jobs"
leg "building fuzz"
# Each target stops at 20,000 inputs or its seconds; a machine of under four cores, which runs the
# targets two at a time, gives each 20 s.
CURB_FUZZ_JOBS=$jobs bash fuzz/run.sh "${CURB_FUZZ_SECONDS:-$((cores < 4 ? 20 : 35))}"
leg "fuzzing"
# ThreadSanitizer: one build of a test program of only the tests whose work crosses threads
# (downloads, the ad client, analytics, the render system's loaders and their hand-over to the main
# thread; tests/CMakeLists.txt picks their files), run on all of them.
cmake --preset tsan -DCURB_WERROR=ON >/dev/null
cmake --build --preset tsan -j "$jobs"
leg "building tsan"
ctest --preset tsan -j "$jobs"
leg "testing tsan"
echo "test-all: done in $SECONDS s"
