#!/bin/bash
# measure-game.sh: starts the real game under its own Xvfb, as a player's
# desktop would, and prints what a player feels of its weight.
#
# For each drawing path (the one the game picks on this machine, and safe mode)
# it starts the game once with a fresh data folder (the first start, which
# runs the hardware test; its figures are printed but not counted), then N
# times more (default 3) as a player's every later start, and measures,
# through ../shared/tools/measure-desktop-game:
#   - launch -> window mapped, launch -> first drawn frame (ms). The game's
#     window appears with its first frame; the measuring tool sees a frame only
#     at the end of a grab of the window, so the frame is printed as a range:
#     not yet there when the grab before began (>=), there when one ended (<=).
#     A grab of an 800 x 600 picture takes ~70 ms here, of a small plain
#     window much less, so compare programs by both ends.
#   - launch -> a board that takes drags (ms): xdotool drags the bottom row of a
#     new Classic board until the row follows the pointer; the time is taken at
#     the start of the drag that worked, so it is an upper bound, good to about
#     a quarter of a second
#   - CPU of the process over the sample window (% of one core) on that board
#     left alone, on the title screen once loading is done, with the game
#     paused (the P key), and while playing: a drag of one cell a second, on a
#     row or a column in turn, each released (it pops, or slides back)
#   - peak resident memory (VmHWM, MiB), the largest of the three scenes
# and prints every run, then the medians.
#
# Run by hand (never a test; the figures depend on the machine and its load):
#   bench/measure-game.sh [--runs N] [--sample S] [--gloob PATH] [--paths "picked safe gl"]
#                         [--compare "COMMAND ARGS"]
# --compare starts another desktop program N times, the same way, for its
# launch -> window and first frame in the same sitting (a yardstick).
# "gl" is the GL path kept even where the GL rasterises in software (GLOOB_GL=1).
# Needs: Xvfb, xdotool, ImageMagick (import, compare), the measuring tool.
set -u -o pipefail

here=$(cd "$(dirname "$0")" && pwd)
tool=${MEASURE_TOOL:-$here/../../shared/tools/measure-desktop-game}
gloob=$here/../build/bin/gloob
runs=3
sample=10
paths="picked safe"
compare=""
while [ $# -gt 0 ]; do
  case "$1" in
    --compare) compare=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --sample) sample=$2; shift 2 ;;
    --gloob) gloob=$2; shift 2 ;;
    --paths) paths=$2; shift 2 ;;
    -h|--help) sed -n '2,/^set -u/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
done
[ -x "$tool" ] || { echo "measuring tool not found: $tool (set MEASURE_TOOL)" >&2; exit 2; }
[ -x "$gloob" ] || { echo "game not found: $gloob (use --gloob)" >&2; exit 2; }
gloob=$(cd "$(dirname "$gloob")" && pwd)/$(basename "$gloob")

work=$(mktemp -d -t measure-game.XXXXXX)
trap 'rm -rf "$work"' EXIT

# The prep step run by the measuring tool once the first frame is up: drags the
# board's bottom row until it follows, writes the launch -> board time, then
# pauses the game or starts playing it (a drag a second, in the background, for
# longer than the settle and sample windows).
cat > "$work/board.sh" <<'EOF'
#!/bin/bash
# args: result file, "pause", "play SECONDS" or ""
out=$1; action=${2:-}
hz=$(getconf CLK_TCK)
start=$(awk '{print $22}' "/proc/$GAME_PID/stat")
eval "$(xdotool getwindowgeometry --shell "$WID")"
sx=$(awk -v w="$WIDTH" 'BEGIN {print w / 800}'); sy=$(awk -v h="$HEIGHT" 'BEGIN {print h / 600}')
at() { awk -v o="$1" -v v="$2" -v s="$3" 'BEGIN {printf "%d", o + v * s}'; }
# The bottom row of the board (logical 255,457 480x80) and its first cell's centre.
cx=$(at "$X" 295 "$sx"); cy=$(at "$Y" 497 "$sy"); tx=$(at "$X" 345 "$sx")
crop="$(at 0 480 "$sx")x$(at 0 80 "$sy")+$(at "$X" 255 "$sx")+$(at "$Y" 457 "$sy")"
area=$(( $(at 0 480 "$sx") * $(at 0 80 "$sy") ))
board_ms=""
for _ in $(seq 200); do
  began=$(awk '{print $1}' /proc/uptime)
  import -window root -crop "$crop" +repage "$work_dir/before.png" 2>/dev/null
  xdotool mousemove "$cx" "$cy" mousedown 1 mousemove "$(( (cx + tx) / 2 ))" "$cy" sleep 0.03 mousemove "$tx" "$cy"
  sleep 0.12
  import -window root -crop "$crop" +repage "$work_dir/after.png" 2>/dev/null
  xdotool mouseup 1
  moved=$(compare -metric AE -fuzz 20% "$work_dir/before.png" "$work_dir/after.png" null: 2>&1 | awk '{print int($1)}')
  if [ "${moved:-0}" -gt $(( area / 4 )) ]; then
    board_ms=$(awk -v b="$began" -v s="$start" -v hz="$hz" 'BEGIN {printf "%d", (b - s / hz) * 1000}')
    break
  fi
  sleep 0.05
done
echo "${board_ms:-none}" > "$out"
# Let the released move settle before anything is measured.
sleep 2
# The pause dims the whole board. A tip or message that has the keyboard
# takes the key instead, so the key is pressed again until the board dims.
if [ "$action" = pause ]; then
  for _ in 1 2 3 4 5; do
    import -window root -crop "$crop" +repage "$work_dir/before.png" 2>/dev/null
    xdotool key p
    sleep 0.5
    import -window root -crop "$crop" +repage "$work_dir/after.png" 2>/dev/null
    dimmed=$(compare -metric AE -fuzz 20% "$work_dir/before.png" "$work_dir/after.png" null: 2>&1 | awk '{print int($1)}')
    [ "${dimmed:-0}" -gt $(( area / 2 )) ] && break
    # Not paused: whatever took the key may need a click to go.
    sleep 1
  done
fi
if [ "$action" = play ]; then
  # The first cell's centre (logical 295,97) and a cell's size (80) on screen.
  setsid "$work_dir/play.sh" "$(at "$X" 295 "$sx")" "$(at "$Y" 97 "$sy")" "$(at 0 80 "$sx")" "$(at 0 80 "$sy")" \
    "${3:-30}" > /dev/null 2>&1 < /dev/null &
fi
EOF
chmod +x "$work/board.sh"

# Plays for a while: each second drags row k one cell right or column k one
# cell down, k going round the board, and lets go.
cat > "$work/play.sh" <<'EOF'
#!/bin/bash
# args: first cell's centre x y on screen, cell width height, seconds
x0=$1; y0=$2; w=$3; h=$4; seconds=$5
for i in $(seq "$seconds"); do
  k=$(( i % 6 ))
  if [ $(( i % 2 )) = 0 ]; then fx=$x0; fy=$(( y0 + k * h )); tx=$(( x0 + w )); ty=$fy
  else fx=$(( x0 + k * w )); fy=$y0; tx=$fx; ty=$(( y0 + h )); fi
  xdotool mousemove "$fx" "$fy" mousedown 1 mousemove $(( (fx + tx) / 2 )) $(( (fy + ty) / 2 )) sleep 0.05 \
    mousemove "$tx" "$ty" sleep 0.05 mouseup 1
  sleep 0.9
done
EOF
chmod +x "$work/play.sh"

median() { sort -n | awk '{v[NR] = $1} END {if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
field() { sed -n "s/.* $1=\([^ ]*\).*/\1/p" "$2"; }

# One scene of one run: path, scene (board, paused, playing, title), run number.
scene() {
  local path=$1 what=$2 run=$3
  local data=$work/data-$path log=$work/$path-$what-$run.txt
  mkdir -p "$data/Profiles" "$data/run"
  chmod 700 "$data/run"
  [ "$path" = safe ] && [ ! -e "$data/Profiles/config.cfg" ] && printf 'DX::SafeMode=1\r\n' > "$data/Profiles/config.cfg"
  # The hardware test recommends safe mode for a GL that rasterises in
  # software; the GL path is measured drawing through that GL all the same.
  [ "$path" = gl ] && [ ! -e "$data/Profiles/config.cfg" ] && printf 'DX::SafeMode=0\r\n' > "$data/Profiles/config.cfg"
  # A private runtime folder: a copy of the game running elsewhere on this
  # desktop would otherwise take this start for a second copy of itself.
  local args=(--null-audio --env "XDG_RUNTIME_DIR=$data/run" --sample "$sample" --log "$work/game-$path-$what-$run.log" --label "$path-$what-$run")
  case "$what" in
    board) args+=(--settle 1 --prep "work_dir=$work $work/board.sh $work/board-$path-$run.ms") ;;
    paused) args+=(--settle 1 --prep "work_dir=$work $work/board.sh $work/paused-$path-$run.ms pause") ;;
    playing) args+=(--settle 2 --prep "work_dir=$work $work/board.sh $work/playing-$path-$run.ms play $(( sample + 6 ))") ;;
    title) args+=(--settle 4) ;;
  esac
  local game=("$gloob" --data "$data")
  [ "$what" != title ] && game+=(--play classic)
  [ "$path" = gl ] && args+=(--env GLOOB_GL=1)
  "$tool" "${args[@]}" -- "${game[@]}" > "$log" 2>&1
  grep '^summary:' "$log" || { echo "summary: label=$path-$what-$run result=error"; tail -n 5 "$log"; }
}

for path in $paths; do
  echo "first start ($path):"
  scene "$path" board 0
  for run in $(seq "$runs"); do
    for what in board title paused playing; do scene "$path" "$what" "$run"; done
    echo "board_ms: $path run $run: $(cat "$work/board-$path-$run.ms" 2>/dev/null)"
  done
done

echo
echo "medians of $runs runs (CPU in % of one core, memory in MiB, times in ms):"
for path in $paths; do
  w=$(for r in $(seq "$runs"); do field window_ms "$work/$path-board-$r.txt"; done | median)
  f=$(for r in $(seq "$runs"); do field first_frame_ms "$work/$path-board-$r.txt"; done | median)
  fa=$(for r in $(seq "$runs"); do sed -n 's/^first_frame_after_ms: //p' "$work/$path-board-$r.txt"; done | median)
  b=$(for r in $(seq "$runs"); do grep -v none "$work/board-$path-$r.ms" 2>/dev/null; done | median)
  cb=$(for r in $(seq "$runs"); do field cpu_pct "$work/$path-board-$r.txt"; done | median)
  ct=$(for r in $(seq "$runs"); do field cpu_pct "$work/$path-title-$r.txt"; done | median)
  cp=$(for r in $(seq "$runs"); do field cpu_pct "$work/$path-paused-$r.txt"; done | median)
  cg=$(for r in $(seq "$runs"); do field cpu_pct "$work/$path-playing-$r.txt"; done | median)
  m=$(for r in $(seq "$runs"); do for s in board title paused playing; do field rss_peak_mib "$work/$path-$s-$r.txt"; done | sort -n | tail -1; done | median)
  printf '%-7s launch->window %s  first frame >=%s <=%s  launch->board %s  cpu board %s  title %s  paused %s  playing %s  peak rss %s\n' \
    "$path" "$w" "$fa" "$f" "$b" "$cb" "$ct" "$cp" "$cg" "$m"
done
if [ -n "$compare" ]; then
  for run in $(seq "$runs"); do
    # shellcheck disable=SC2086
    "$tool" --null-audio --fresh-home --settle 0 --sample 1 --label compare-$run -- $compare > "$work/compare-$run.txt" 2>&1
  done
  w=$(for r in $(seq "$runs"); do field window_ms "$work/compare-$r.txt"; done | median)
  f=$(for r in $(seq "$runs"); do field first_frame_ms "$work/compare-$r.txt"; done | median)
  fa=$(for r in $(seq "$runs"); do sed -n 's/^first_frame_after_ms: //p' "$work/compare-$r.txt"; done | median)
  printf '%-7s launch->window %s  first frame >=%s <=%s  (%s)\n' compare "$w" "$fa" "$f" "$compare"
fi
