#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds everything (assets included) and
# starts the game. Extra arguments go to the game, e.g. --play speed.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc 2>/dev/null || echo 2)"
exec ./build/bin/gloob "$@"
