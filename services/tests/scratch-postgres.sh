# Sourced by the test and load scripts: starts a PostgreSQL cluster of its own
# in a temporary folder, reached only through a Unix socket there, exports its
# URL as GLOOB_STUDIO_TEST_PG and stops and removes it when the shell exits.
pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$pg_bin/initdb" ] || { echo "scratch-postgres: PostgreSQL's initdb not found" >&2; exit 1; }
pg_cluster=$(mktemp -d /tmp/gloob-studio-pg.XXXXXX)
# PostgreSQL will not run as root: the cluster belongs to the postgres user then.
pg_as_owner=()
if [ "$(id -u)" -eq 0 ]; then
  chown postgres: "$pg_cluster"
  pg_as_owner=(runuser -u postgres --)
fi
stop_scratch_postgres() {
  "${pg_as_owner[@]}" "$pg_bin/pg_ctl" -D "$pg_cluster/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$pg_cluster"
}
trap stop_scratch_postgres EXIT
pg_port=$((20000 + RANDOM % 20000))
"${pg_as_owner[@]}" "$pg_bin/initdb" -D "$pg_cluster/data" -U postgres --auth=trust -E UTF8 >"$pg_cluster/initdb.log" 2>&1 \
  || { cat "$pg_cluster/initdb.log" >&2; exit 1; }
"${pg_as_owner[@]}" "$pg_bin/pg_ctl" -D "$pg_cluster/data" -l "$pg_cluster/server.log" -w -t 60 \
  -o "-k $pg_cluster -p $pg_port -c listen_addresses='' -c fsync=off -c max_connections=200" start >/dev/null \
  || { cat "$pg_cluster/server.log" >&2; exit 1; }
export GLOOB_STUDIO_TEST_PG="postgresql:///postgres?host=$pg_cluster&port=$pg_port&user=postgres"
