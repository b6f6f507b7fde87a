#!/bin/bash
# A recording killed at random moments (kill -9, nothing flushed on the way
# out) leaves a journal that replays to its last whole event.
#   replay_kill_check.sh PROGRAM WORK
set -u
gloob="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work"
for round in 1 2 3 4; do
  journal="$work/killed-$round.journal"
  # Zen has no game over: the game is still being played when the kill comes.
  "$gloob" --headless --selfplay zen --seed "$round" --updates 2000000 --record "$journal" >/dev/null 2>&1 &
  pid=$!
  for wait in $(seq 100); do
    [ -s "$journal" ] && break
    sleep 0.1
  done
  # Somewhere in the first seconds of play.
  sleep "$(awk -v r="$RANDOM" 'BEGIN { printf "%.2f", 0.3 + (r % 150) / 100 }')"
  kill -9 "$pid"
  wait "$pid" 2>/dev/null
  if [ ! -s "$journal" ]; then
    echo "round $round: the recording left no journal"
    exit 1
  fi
  if ! output=$("$gloob" --headless --replay "$journal" 2>&1); then
    echo "round $round: the journal of a killed run did not replay:"
    echo "$output"
    exit 1
  fi
  if ! grep -q "^replay: the journal ends early" <<<"$output"; then
    echo "round $round: the replay did not play a journal cut short:"
    echo "$output"
    exit 1
  fi
  echo "round $round ($(stat -c %s "$journal") bytes): $(grep '^replay:' <<<"$output")"
done
