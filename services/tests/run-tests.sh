#!/usr/bin/env bash
# Runs the studio service's tests on SQLite and on a scratch PostgreSQL server
# that this script starts (a cluster of its own in a temporary folder, reached
# only through a Unix socket there) and stops again, whatever happens.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/install-deps.sh"

pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$pg_bin/initdb" ] || { echo "run-tests.sh: PostgreSQL's initdb not found" >&2; exit 1; }
cluster=$(mktemp -d /tmp/gloob-studio-pg.XXXXXX)
# PostgreSQL will not run as root: the cluster belongs to the postgres user then.
as_owner=()
if [ "$(id -u)" -eq 0 ]; then
  chown postgres: "$cluster"
  as_owner=(runuser -u postgres --)
fi
stop_cluster() {
  "${as_owner[@]}" "$pg_bin/pg_ctl" -D "$cluster/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$cluster"
}
trap stop_cluster EXIT
port=$((20000 + RANDOM % 20000))
"${as_owner[@]}" "$pg_bin/initdb" -D "$cluster/data" -U postgres --auth=trust -E UTF8 >"$cluster/initdb.log" 2>&1 \
  || { cat "$cluster/initdb.log" >&2; exit 1; }
"${as_owner[@]}" "$pg_bin/pg_ctl" -D "$cluster/data" -l "$cluster/server.log" -w -t 60 \
  -o "-k $cluster -p $port -c listen_addresses='' -c fsync=off -c max_connections=200" start >/dev/null \
  || { cat "$cluster/server.log" >&2; exit 1; }

export GLOOB_STUDIO_TEST_PG="postgresql:///postgres?host=$cluster&port=$port&user=postgres"
export GLOOB_STUDIO_REQUIRE_PG=1
cd "$here"
/usr/bin/python3 -m pytest -q -p no:cacheprovider tests "$@"
