#!/usr/bin/env bash
# A journal played in a real window looks as it does headless: the game
# records a self-played game headless, replays it headless and in a window
# (on a virtual display of the test's own, where no other window takes the
# focus that a replay pauses without), each photographing the game after the
# same updates (--shot-updates), and every pair of pictures must be
# byte-identical. The updates are chosen off the steps of the idle clocks and
# in the middle of moves and pops; the window draws many frames between them,
# which must change nothing of what a frame after an update shows.
# On Xvfb the window draws with the game's software renderer (its GL test finds
# Xvfb's GL rasterising in software), the path a headless run draws with; a
# window that drew with a GL of its own is reported and skipped.
#
#   replay_shots_check.sh GLOOB WORK
set -uo pipefail
gloob=$1
work=$2
if ! command -v xvfb-run > /dev/null; then
    echo "no xvfb-run: skipped"
    exit 77
fi
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
updates=1,97,213,350,501,677
fail=0
for mode in classic zen; do
    journal="$work/$mode.journal"
    "$gloob" --headless --silent --selfplay $mode --seed 11 --updates 800 --record "$journal" > /dev/null ||
        { echo "$mode: the recording failed"; exit 1; }
    mkdir -p "$mode-headless" "$mode-window"
    "$gloob" --headless --replay "$journal" --shot-updates $updates --shot-folder "$mode-headless" \
        > "$mode-headless.out" 2>&1 || { echo "$mode: the headless replay failed"; cat "$mode-headless.out"; exit 1; }
    # The window closes by itself after its last picture.
    timeout 120 xvfb-run -a -s "-screen 0 1024x768x24" "$gloob" --replay "$journal" --silent --shot-updates $updates --shot-folder "$mode-window" \
        > "$mode-window.out" 2>&1 || { echo "$mode: the windowed replay failed"; cat "$mode-window.out"; exit 1; }
    # A display with a GL of its own (not Xvfb's, which the game replaces with
    # its software renderer) rasterises a little differently from headless.
    if grep -q "photographed, drawn by GL" "$mode-window.out"; then
        echo "$mode: the window drew with GL; its pictures are not expected to equal the headless ones"
        exit 77
    fi
    for update in ${updates//,/ }; do
        name=$(printf 'update-%06d.png' "$update")
        if [ ! -f "$mode-headless/$name" ] || [ ! -f "$mode-window/$name" ]; then
            echo "$mode: no picture of update $update"
            fail=1
        elif ! cmp -s "$mode-headless/$name" "$mode-window/$name"; then
            echo "$mode: update $update differs between the window and headless ($work/$mode-*/$name)"
            fail=1
        fi
    done
done
[ $fail = 0 ] && echo "every picture of the windowed replays equals the headless one"
exit $fail
