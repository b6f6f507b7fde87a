#!/bin/bash
# Runs the fuzz targets: tools/fuzz.sh [TARGET] [SECONDS]
#
#   TARGET   a target name ("savegame" or "fuzz_savegame"), or "all" (the default)
#   SECONDS  how long each target runs (default 60)
#
# Builds the instrumented program in build-fuzz (clang, libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer) and runs each target on a scratch copy of its
# seed corpus in tests/fuzz/corpus/<name>, so the checked-in seeds never change.
# A finding (crash, sanitizer report, time-out, memory blow-up) stops the script
# with a non-zero status; the input that found it is left in
# build-fuzz/findings/<name>/ for the fix and for the corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
target="${1:-all}"
seconds="${2:-60}"
build="${GLOOB_FUZZ_BUILD:-build-fuzz}"

if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DGLOOB_FUZZ=ON -DGLOOB_ASSETS=OFF -DGLOOB_BENCH=OFF -DGLOOB_TESTS=OFF
fi
cmake --build "$build" -j"$(nproc)" --target gloob_fuzzers

if [ "$target" = all ]; then
  names=$(cd tests/fuzz && ls fuzz_*.cpp | sed 's/^fuzz_//; s/\.cpp$//')
else
  names="${target#fuzz_}"
fi

failed=0
for name in $names; do
  exe="$build/bin/fuzz_$name"
  [ -x "$exe" ] || { echo "no fuzz target named $name" >&2; exit 2; }
  work="$build/fuzz-runs/$name"
  findings="$build/findings/$name"
  rm -rf "$work"
  mkdir -p "$work" "$findings"
  [ -d "tests/fuzz/corpus/$name" ] && cp -r "tests/fuzz/corpus/$name/." "$work/"
  extra=()
  [ -f "tests/fuzz/$name.dict" ] && extra+=("-dict=tests/fuzz/$name.dict")
  echo "== fuzz_$name: ${seconds} s"
  if ! "$exe" "$work" "${extra[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=65536 -artifact_prefix="$findings/" -print_final_stats=1 > "$build/fuzz-runs/$name.log" 2>&1; then
    echo "FINDING in fuzz_$name (log: $build/fuzz-runs/$name.log, input in $findings/):" >&2
    grep -E "ERROR|SUMMARY|runtime error|Test unit written" "$build/fuzz-runs/$name.log" | head -20 >&2
    failed=1
  else
    grep -E "stat::number_of_executed_units|cov:" "$build/fuzz-runs/$name.log" | tail -2
  fi
done
exit $failed
