#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds everything (assets included) and runs
# every test: once in a normal build, once built with AddressSanitizer and
# UndefinedBehaviorSanitizer. Any failure or sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
# Tests that need a display (the GL path) run under a virtual X server.
run_tests() {
  local dir=$1
  xvfb-run -a -s "-screen 0 1024x768x24" ctest --test-dir "$dir" --output-on-failure -j"$jobs" --timeout 600
}

echo "== normal build =="
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
run_tests build

echo "== sanitizer build (address, undefined) =="
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGLOOB_SANITIZE=ON -DGLOOB_ASSETS=OFF \
  -DGLOOB_BENCH=OFF
cmake --build build-sanitize -j"$jobs"
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_tests build-sanitize

echo "All tests passed."
