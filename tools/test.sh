#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds everything (assets included) and runs
# every test: once in a normal build, once built with AddressSanitizer and
# UndefinedBehaviorSanitizer; then the studio service's tests on SQLite and
# PostgreSQL; then every fuzz target for a short, fixed time on top of its
# seed corpus; then the Windows build: cross-built, its tests run under Wine,
# its installer built and tried. Any failure, sanitizer report or fuzz finding
# fails the run. GLOOB_FUZZ_SECONDS sets the time per target (default 20, 0
# skips); GLOOB_SKIP_WINDOWS=1 skips the Windows build.
set -euo pipefail
cd "$(dirname "$0")/.."

# Each stage says how long it took, and the run its whole time, at the end.
stage_name="" stage_start=$SECONDS stage_times=""
stage() {
  [ -z "$stage_name" ] || stage_times+="$(printf '  %-24s %5d s' "$stage_name" $((SECONDS - stage_start)))"$'\n'
  stage_name=$1
  stage_start=$SECONDS
  [ -z "${2:-}" ] || echo "== $2 =="
}
stage "set-up"
bash tools/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
# Tests that need a display (the GL path) run under a virtual X server.
run_tests() {
  local dir=$1
  xvfb-run -a -s "-screen 0 1024x768x24" ctest --test-dir "$dir" --output-on-failure -j"$jobs" --timeout 600
}

stage "normal build and tests" "normal build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
run_tests build

stage "sanitizer build and tests" "sanitizer build (address, undefined)"
# It plays the journals recorded by the normal build with that build's assets.
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGLOOB_SANITIZE=ON -DGLOOB_ASSETS=OFF \
  -DGLOOB_BENCH=OFF -DGLOOB_TEST_ASSETS="$PWD/build/bin"
cmake --build build-sanitize -j"$jobs"
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_tests build-sanitize

stage "studio service" "studio service (SQLite and a scratch PostgreSQL server)"
bash services/tests/run-tests.sh
stage "end to end" "the game and the studio service end to end (crash report, studio page in a browser, update check)"
/usr/bin/python3 services/tests/e2e_game.py --game build/bin/gloob --out build/e2e-studio

# The Windows build's cross-built libraries take ten minutes from nothing; they
# build beside the fuzz stage, which keeps one core busy at a time. Their
# output is shown when the Windows stage begins; that stage builds them
# itself, visibly, if this did not finish them.
# A failed stage ends the run; the library build then stops with it.
deps_pid=""
if [ "${GLOOB_SKIP_WINDOWS:-0}" != 1 ]; then
  mkdir -p build
  setsid bash tools/windows/build-deps.sh > build/windows-deps.log 2>&1 < /dev/null &
  deps_pid=$!
  trap '[ -z "$deps_pid" ] || kill -- "-$deps_pid" 2>/dev/null || true' EXIT
fi

fuzz_seconds="${GLOOB_FUZZ_SECONDS:-20}"
if [ "$fuzz_seconds" != 0 ]; then
  stage "fuzz" "fuzz targets, ${fuzz_seconds} s each"
  unset ASAN_OPTIONS UBSAN_OPTIONS
  bash tools/fuzz.sh all "$fuzz_seconds"
  /usr/bin/python3 services/tests/fuzz_report.py --seconds "$fuzz_seconds" --findings build-fuzz/findings/studio_report
fi

if [ "${GLOOB_SKIP_WINDOWS:-0}" != 1 ]; then
  stage "Windows" "Windows build: cross-built libraries and game, tests under Wine, Linux/Windows comparison, installer"
  if [ -n "$deps_pid" ]; then
    deps_status=0
    wait "$deps_pid" || deps_status=$?
    deps_pid=""
    echo "== Windows: libraries, built beside the fuzz stage (status $deps_status)"
    cat build/windows-deps.log
  fi
  # The Linux build above supplies the asset kit; Wine gets a folder of its
  # own for this run, and no debug information keeps the links short.
  wine_scratch="$(mktemp -d "${TMPDIR:-/tmp}/gloob-wine.XXXXXX")"
  GLOOB_HOST_BUILD=build GLOOB_WINEPREFIX="$wine_scratch/prefix" GLOOB_WINDOWS_DEBUG_INFO=0 \
    bash tools/windows/build.sh
  rm -rf "$wine_scratch"
fi

stage ""
printf 'Stage times:\n%s  %-24s %5d s\n' "$stage_times" "whole run" "$SECONDS"
echo "All tests passed."
