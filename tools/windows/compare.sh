#!/usr/bin/env bash
# The Linux and the Windows game must play alike: the same self-play figures
# and state digest, and byte-identical screenshots, for the same seeds in
# Classic, Speed and Zen, and the same endings of the recorded games the
# tests keep. Any difference means the rules or the random draws depend on the
# compiler or the C library.
#
#   bash tools/windows/compare.sh LINUX_GLOOB WINDOWS_GLOOB.exe [WORK_FOLDER]
set -euo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$HERE/wine-env.sh"

linux="$(realpath "$1")"
windows="$(realpath "$2")"
work="$(realpath -m "${3:-$(dirname "$windows")/../compare}")"
rm -rf "$work"
mkdir -p "$work/linux" "$work/windows"

# Runs both games with the same arguments in their own folder; the output and
# any screenshot named "shot.png" are compared.
failures=0
runs=0
check() {
    local name=$1
    shift
    runs=$((runs + 1))
    mkdir -p "$work/linux/$name" "$work/windows/$name"
    (cd "$work/linux/$name" && "$linux" "$@" >out.txt 2>err.txt) || echo "linux $name: exit $?" >>"$work/linux/$name/out.txt"
    (cd "$work/windows/$name" && "$WINE" "$windows" "$@" >out.txt 2>err.txt) || echo "windows $name: exit $?" >>"$work/windows/$name/out.txt"
    # The text without CRs (Windows ends lines with CR LF where a program asks
    # for it) and without the screenshot lines, which name each run's own path;
    # the pictures themselves are compared below.
    if ! diff <(tr -d '\r' <"$work/linux/$name/out.txt" | grep -v '^screenshot: ') \
              <(tr -d '\r' <"$work/windows/$name/out.txt" | grep -v '^screenshot: ') >"$work/$name.diff"; then
        echo "DIFFERENT output: $name $*"
        head -20 "$work/$name.diff"
        failures=$((failures + 1))
        return
    fi
    if [ -f "$work/linux/$name/shot.png" ] || [ -f "$work/windows/$name/shot.png" ]; then
        if ! cmp -s "$work/linux/$name/shot.png" "$work/windows/$name/shot.png"; then
            echo "DIFFERENT screenshot: $name $*"
            failures=$((failures + 1))
            return
        fi
    fi
    echo "same: $name"
}

check version --version
for mode in classic speed zen; do
    for seed in 1 5 42; do
        check "selfplay-$mode-$seed" --headless --selfplay "$mode" --seed "$seed" --updates 3000 --silent --state-hash
        check "play-$mode-$seed" --headless --play "$mode" --seed "$seed" --updates 300 --screenshot shot.png --state-hash
        check "shot-$mode-$seed" --headless --selfplay "$mode" --seed "$seed" --updates 1200 --screenshot shot.png
    done
done
# A scripted run: a Classic game played by mouse and keyboard.
check script --headless --play classic --seed 5 --script "$HERE/compare-script.txt" --state-hash
for f in "$work"/linux/script/*.png; do
    [ -e "$f" ] || continue
    cmp -s "$f" "$work/windows/script/$(basename "$f")" || { echo "DIFFERENT screenshot: script $(basename "$f")"; failures=$((failures + 1)); }
done

# The recorded games the tests keep, played again: the same figures, verdict
# and state hash as the Linux build (whose own test holds them to the
# recording), so a journal plays alike in both builds.
for journal in "$HERE"/../../tests/game/journals/*.journal; do
    [ -e "$journal" ] || continue
    name="replay-$(basename "$journal" .journal)"
    mkdir -p "$work/linux/$name" "$work/windows/$name"
    cp "$journal" "$work/linux/$name/game.journal"
    cp "$journal" "$work/windows/$name/game.journal"
    check "$name" --headless --replay game.journal --state-hash
done

echo "$runs runs compared, $failures different (outputs in $work)"
[ "$failures" = 0 ]
