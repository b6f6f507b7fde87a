#!/usr/bin/env bash
# Runs the studio service's tests on SQLite and on a scratch PostgreSQL server
# started for the run and stopped again, whatever happens.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/install-deps.sh"
source "$here/tests/scratch-postgres.sh"
export GLOOB_STUDIO_REQUIRE_PG=1
cd "$here"
/usr/bin/python3 -m pytest -q -p no:cacheprovider tests "$@"
