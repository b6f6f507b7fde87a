#!/usr/bin/env bash
# Proves the Windows toolchain end to end: builds (or reuses) the cross-built
# libraries, cross-builds tools/windows/smoke (the Win32 platform files and a
# small SDL2 program) into build-windows-smoke/, and runs both programs under
# Wine on a virtual X display, SDL on its dummy video driver.
#
#   bash tools/windows/smoke.sh
#
# Wine keeps its own folder outside the clone: $GLOOB_WINEPREFIX, by default
# ${XDG_CACHE_HOME:-~/.cache}/gloob-wine.
set -euo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
TOP="$(cd "$HERE/../.." && pwd)"
BUILD="$TOP/build-windows-smoke"

PREFIX="$(bash "$HERE/build-deps.sh" | tail -1)"
export GLOOB_WINDOWS_DEPS="$PREFIX"

if ! [ -x /usr/lib/wine/wine64 ]; then
    if [ "$(id -u)" = 0 ]; then
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends wine64 xvfb xauth >&2
    else
        sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends wine64 xvfb xauth >&2
    fi
fi

cmake -S "$HERE/smoke" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$TOP/cmake/mingw-w64-x86_64.cmake" -DGLOOB_WINDOWS_DEPS="$PREFIX" >/dev/null
cmake --build "$BUILD" -j2

export WINEPREFIX="${GLOOB_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/gloob-wine}"
export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$(dirname "$WINEPREFIX")"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# Each run waits for Wine's server to finish before its virtual display goes.
wine_on_display() {
    xvfb-run -a -s "-screen 0 1024x768x24" sh -c '"$@"; status=$?; /usr/lib/wine/wineserver -w; exit $status' sh "$@"
}
# The first start makes the Wine folder; later ones reuse it.
[ -f "$WINEPREFIX/system.reg" ] || wine_on_display /usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1 || true

status=0
echo "== sdl_smoke"
wine_on_display /usr/lib/wine/wine64 "$BUILD/sdl_smoke.exe" || status=1
echo "== platform_smoke"
# One argument outside ASCII: the manifest's UTF-8 code page hands it over as UTF-8.
wine_on_display /usr/lib/wine/wine64 "$BUILD/platform_smoke.exe" "été" || status=1
exit $status
