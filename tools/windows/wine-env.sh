# Shared by the Windows scripts (sourced): Wine's folder and program, the
# packages they need, and runs on a virtual X display.
#
# Wine keeps its folder outside the clone: $GLOOB_WINEPREFIX, by default
# ${XDG_CACHE_HOME:-~/.cache}/gloob-wine. Debian's wine64 package puts the
# program in Wine's library folder, not on the PATH.
export WINEPREFIX="${GLOOB_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/gloob-wine}"
export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# $WINE runs a program with a time limit (wine-run); $WINESERVER is Wine's server.
WINE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/wine-run"
WINESERVER=/usr/lib/wine/wineserver

ensure_wine_packages() {
    local missing=()
    for p in wine64 nsis xvfb xauth; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return
    local sudo=()
    [ "$(id -u)" = 0 ] || sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}

# Waits up to a minute for Wine's programs to end, then ends those left.
wine_wait() {
    timeout 60 "$WINESERVER" -w || "$WINESERVER" -k || true
}

# Runs a command on a virtual X display of its own, then waits for Wine's
# server to finish (a minute at most) before the display goes.
on_display() {
    xvfb-run -a -s "-screen 0 1024x768x24" sh -c '"$@"; status=$?; timeout 60 '"$WINESERVER"' -w || '"$WINESERVER"' -k; exit $status' sh "$@"
}

# Ends Wine's server and every program it still runs (the end of a script).
wine_stop() {
    "$WINESERVER" -k 2>/dev/null || true
}

# Makes Wine's folder on the first run (later runs reuse it).
wine_start_server() {
    mkdir -p "$(dirname "$WINEPREFIX")"
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        on_display "$WINE" wineboot --init >/dev/null 2>&1 || true
    fi
}
