#!/usr/bin/env bash
# The whole Windows side in one command, on Linux:
#   1. the cross-built libraries (build-deps.sh; reused when cached),
#   2. the Linux build whose asset generators make the kit (GLOOB_HOST_BUILD,
#      default build/; only the asset targets are built when it is made here),
#   3. the cross build in build-windows/ (game and test programs, no tools or
#      benchmarks), gloob.exe beside its asset folders in build-windows/bin,
#   4. the test programs under Wine (ctest; GLOOB_WINDOWS_TESTS=0 skips),
#   5. the same self-play runs and scripted screenshots from the Linux and the
#      Windows game, which must agree byte for byte (compare.sh),
#   6. the installer build-windows/packages/gloob-setup-<version>.exe and the
#      portable zip, then a silent install, a start and an uninstall under Wine.
#
#   bash tools/windows/build.sh
#
# Wine keeps its folder in $GLOOB_WINEPREFIX (default
# ${XDG_CACHE_HOME:-~/.cache}/gloob-wine). Each stage's time is printed at the end.
# Every Wine run has a time limit (wine-run, ctest --timeout), and Wine's
# server is ended when the script ends, however it ends.
#
# Knobs (environment):
#   GLOOB_WINDOWS_TESTS=0       no test programs (built or run)
#   GLOOB_WINDOWS_COMPARE=0     no Linux/Windows comparison
#   GLOOB_WINDOWS_DEBUG_INFO=0  the cross build without debug information
#                               (smaller, much faster to link; the CI's choice)
set -euo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
TOP="$(cd "$HERE/../.." && pwd)"
HOST_BUILD="$(realpath -m "${GLOOB_HOST_BUILD:-$TOP/build}")"
WIN_BUILD="$TOP/build-windows"
JOBS=2

source "$HERE/wine-env.sh"
trap wine_stop EXIT

times=()
stage_start=$SECONDS
stage_done() {
    times+=("$(printf '%-28s %5d s' "$1" $((SECONDS - stage_start)))")
    stage_start=$SECONDS
}

echo "== Windows: libraries"
PREFIX="$(bash "$HERE/build-deps.sh" | tail -1)"
export GLOOB_WINDOWS_DEPS="$PREFIX"
ensure_wine_packages
stage_done "libraries + host packages"

echo "== Windows: the asset kit from the Linux build ($HOST_BUILD)"
if [ ! -f "$HOST_BUILD/CMakeCache.txt" ]; then
    cmake -S "$TOP" -B "$HOST_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLOOB_TESTS=OFF -DGLOOB_BENCH=OFF \
        -DGLOOB_DEV_TOOLS=OFF >/dev/null
fi
# The kit, the icon, and the Linux game the Windows one is compared with.
cmake --build "$HOST_BUILD" -j"$JOBS" --target gloob gloob_textures gloob_sounds gloob_music gloob_fonts gloob_data \
    gloob_icons gloob_windows_icon
stage_done "Linux assets"

echo "== Windows: cross build"
# The same optimisation either way (-O2, as the Linux build), so that the
# comparison with Linux holds for both.
debug_flags=()
if [ "${GLOOB_WINDOWS_DEBUG_INFO:-1}" = 0 ]; then
    debug_flags=(-DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g0 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g0 -DNDEBUG")
else
    debug_flags=(-UCMAKE_C_FLAGS_RELWITHDEBINFO -UCMAKE_CXX_FLAGS_RELWITHDEBINFO)
fi
cmake -S "$TOP" -B "$WIN_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${debug_flags[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$TOP/cmake/mingw-w64-x86_64.cmake" -DGLOOB_WINDOWS_DEPS="$PREFIX" \
    -DGLOOB_HOST_BUILD="$HOST_BUILD" -DGLOOB_ASSETS=OFF -DGLOOB_BENCH=OFF -DGLOOB_DEV_TOOLS=OFF \
    -DGLOOB_TESTS="${GLOOB_WINDOWS_TESTS:-1}" >/dev/null
cmake --build "$WIN_BUILD" -j"$JOBS"
stage_done "cross build"

if [ "${GLOOB_WINDOWS_TESTS:-1}" != 0 ]; then
    echo "== Windows: test programs under Wine"
    wine_start_server
    # A first Wine program with no output of its own starts Wine's server, so
    # that the server does not hold the first test's output pipe open (ctest
    # would take that test for a running one until the server ends).
    on_display sh -c '"$1" cmd /c exit </dev/null >/dev/null 2>&1; ctest --test-dir "$2" --output-on-failure -j"$3" --timeout 600' \
        sh "$WINE" "$WIN_BUILD" "$JOBS"
    stage_done "tests under Wine"
fi

if [ "${GLOOB_WINDOWS_COMPARE:-1}" != 0 ]; then
    echo "== Windows: Linux and Windows agree"
    bash "$HERE/compare.sh" "$HOST_BUILD/bin/gloob" "$WIN_BUILD/bin/gloob.exe"
    stage_done "Linux/Windows comparison"
fi

echo "== Windows: installer and zip"
cmake --build "$WIN_BUILD" --target gloob_installer gloob_zip
# The installer's windows need a display, even silent.
on_display bash "$HERE/install-check.sh" "$WIN_BUILD/packages"
stage_done "installer, zip, install check"

echo "== Windows: done"
ls -l "$WIN_BUILD/bin/gloob.exe" "$WIN_BUILD"/packages/*
printf '%s\n' "${times[@]}"
