#!/usr/bin/env bash
# Records again the journals kept as test data in tests/game/journals (a
# Classic game with drags, Speed at Expert, Zen, a puzzle, the bonus mode and
# a game continued from a saved one) with the given game, and writes their
# expected endings (figures and state hash, from a headless replay) to
# expected.txt beside them. Run it with the normal build whenever
# Journal::kRulesVersion changes:
#
#   tools/dev/record-journals.sh build/bin/gloob
set -euo pipefail
if [ $# -ne 1 ] || [ ! -x "$1" ]; then
    echo "usage: $0 PATH/TO/gloob   (the normal build's game)" >&2
    exit 2
fi
gloob=$(realpath "$1")
here=$(cd "$(dirname "$0")/../.." && pwd)
out="$here/tests/game/journals"
rules=$(sed -n 's/.*kRulesVersion = \([0-9]*\);.*/\1/p' "$here/game/core/Journal.h")
[ -n "$rules" ] || { echo "$0: cannot read kRulesVersion from game/core/Journal.h" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

record() {  # name, then gloob's arguments
    local name=$1
    shift
    "$gloob" --headless --silent "$@" --record "$work/$name.journal" > "$work/$name.out"
}

# Three drags (a row, a column, a row back) and a click by hand, then Escape
# out of the game.
cat > "$work/drags.txt" <<'STEPS'
70 click 440 540
210 down 295 417
214 move 330 417
218 move 380 417
222 move 430 417
226 move 480 417
230 move 535 417
234 up 535 417
400 down 455 177
404 move 455 220
408 move 455 300
412 move 455 380
416 move 455 417
420 up 455 417
600 down 615 257
604 move 560 257
608 move 500 257
612 move 440 257
616 move 375 257
620 up 375 257
680 move 300 300
700 key Escape
760 key Escape
900 move 10 10
STEPS
record classic_drags --play classic --seed 5 --script "$work/drags.txt"
record speed_expert --selfplay speed --expert --seed 7 --updates 1500
record zen --selfplay zen --seed 5 --updates 1500
record puzzle --selfplay mindbender --seed 5 --updates 1500
record bonus --selfplay begloobed --seed 5 --updates 1500

# A game continued from a saved one: the first game is left (and saved), the
# second continues it; the second is the player's second journal.
data="$work/continue-data"
mkdir -p "$data/Profiles"
printf 'Profiles=Tester\r\nCurrentProfile=Tester\r\n' > "$data/Profiles/config.cfg"
grep '^[0-9]' "$here/tests/game/save_continue_run.txt" | grep -v ' shot ' > "$work/continue.txt"
echo "1600 move 300 300" >> "$work/continue.txt"
"$gloob" --headless --silent --play classic --seed 5 --script "$work/continue.txt" --data "$data" > /dev/null
cp "$data/Profiles/Tester/Journals/game-000002.journal" "$work/continued.journal"

{
    echo "# The expected endings of the journals beside this file, written by"
    echo "# tools/dev/record-journals.sh; the rules version they were recorded under:"
    echo "rules $rules"
    echo "# name score level moves state-hash"
    for name in classic_drags speed_expert zen puzzle bonus continued; do
        replayed=$("$gloob" --headless --silent --replay "$work/$name.journal" 2> "$work/$name.err")
        if ! grep -q '^replay: the same ending as the recording$' <<< "$replayed"; then
            echo "$0: $name did not replay to its own ending:" >&2
            echo "$replayed" >&2
            cat "$work/$name.err" >&2
            exit 1
        fi
        line="$name"
        for figure in score level moves state-hash; do
            line="$line $(sed -n "s/^$figure: //p" <<< "$replayed" | tail -1)"
        done
        echo "$line"
    done
} > "$work/expected.txt"

rm -f "$out"/*.journal
cp "$work"/*.journal "$work/expected.txt" "$out/"
echo "recorded $(ls "$out"/*.journal | wc -l) journals under rules $rules into $out"
