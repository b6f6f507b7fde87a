#!/usr/bin/env bash
# The intake's load figures on SQLite and on a scratch PostgreSQL server, in
# one sitting: bash services/bench/run-load.sh [--seconds N] [--threads N]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/install-deps.sh"
source "$here/tests/scratch-postgres.sh"
/usr/bin/python3 "$here/bench/load.py" "$@"
/usr/bin/python3 "$here/bench/load.py" --database "$GLOOB_STUDIO_TEST_PG" "$@"
