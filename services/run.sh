#!/usr/bin/env bash
# Installs what the studio service needs from Debian's packages and starts it.
#   bash services/run.sh [--port N] [--data DIR] [--host ADDR] [--database URL]
# Defaults: 127.0.0.1:8470, SQLite in $XDG_STATE_HOME/gloob-studio. The studio
# pages need GLOOB_STUDIO_TOKEN in the environment.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bash "$here/install-deps.sh"
port=8470; data=""; host=127.0.0.1; database=""
while [ $# -gt 0 ]; do
  case "$1" in
    --port) port=$2; shift 2 ;;
    --port=*) port=${1#*=}; shift ;;
    --data) data=$2; shift 2 ;;
    --data=*) data=${1#*=}; shift ;;
    --host) host=$2; shift 2 ;;
    --host=*) host=${1#*=}; shift ;;
    --database) database=$2; shift 2 ;;
    --database=*) database=${1#*=}; shift ;;
    *) echo "run.sh: unknown option $1 (--port, --data, --host, --database)" >&2; exit 2 ;;
  esac
done
args=()
[ -n "$data" ] && args+=(--data "$data")
[ -n "$database" ] && args+=(--database "$database")
if [ -z "${GLOOB_STUDIO_TOKEN:-}" ]; then
  echo "run.sh: GLOOB_STUDIO_TOKEN is not set: the game's endpoints work, the studio pages stay closed" >&2
fi
cd "$here"
exec /usr/bin/python3 -m gloob_studio "${args[@]}" serve --host "$host" --port "$port"
