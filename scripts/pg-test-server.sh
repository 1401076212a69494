#!/usr/bin/env bash
# Throw-away PostgreSQL cluster on a loopback port for the service tests.
#   scripts/pg-test-server.sh start   prints the libpq conninfo (for TILTARO_TEST_PG)
#   scripts/pg-test-server.sh stop    stops the cluster and deletes its files
# Several test runs may share one cluster: each start counts a user, and stop
# shuts it down only when the last user has gone.
# Settings: TILTARO_PG_PORT (default 55432), TILTARO_PG_DIR (default a folder under $TMPDIR or /tmp).
set -euo pipefail

PGBIN=${PGBIN:-/usr/lib/postgresql/15/bin}
PORT=${TILTARO_PG_PORT:-55432}
DIR=${TILTARO_PG_DIR:-${TMPDIR:-/tmp}/tiltaro-pg-test-$(id -u)-$PORT}
DATA="$DIR/data"
CONNINFO="host=127.0.0.1 port=$PORT user=tiltaro dbname=tiltaro_test"
USERS="$DIR.users"

exec 9>"$DIR.lock"
flock 9

# The server refuses to run as root: then it runs as "postgres" (or "nobody").
as_owner() {
  if [ "$(id -u)" -ne 0 ]; then
    "$@"
  else
    local user=postgres
    id -u postgres >/dev/null 2>&1 || user=nobody
    if command -v runuser >/dev/null 2>&1; then
      runuser -u "$user" -- "$@"
    else
      su -s /bin/sh "$user" -c "$(printf '%q ' "$@")"
    fi
  fi
}

running() { [ -f "$DATA/postmaster.pid" ] && as_owner "$PGBIN/pg_ctl" -D "$DATA" status >/dev/null 2>&1; }

start() {
  if [ ! -x "$PGBIN/initdb" ]; then
    echo "pg-test-server: $PGBIN/initdb not found (install the postgresql package)" >&2
    exit 1
  fi
  if running; then
    echo $(($(cat "$USERS" 2>/dev/null || echo 0) + 1)) >"$USERS"
    echo "$CONNINFO"
    return
  fi
  rm -rf "$DIR"
  mkdir -p "$DIR"
  if [ "$(id -u)" -eq 0 ]; then
    user=postgres
    id -u postgres >/dev/null 2>&1 || user=nobody
    chown "$user" "$DIR"
  fi
  as_owner "$PGBIN/initdb" -D "$DATA" -U tiltaro -A trust --no-sync -E UTF8 --locale=C.UTF-8 >"$DIR/initdb.log" 2>&1 || {
    cat "$DIR/initdb.log" >&2
    exit 1
  }
  cat >>"$DATA/postgresql.conf" <<CONF
listen_addresses = '127.0.0.1'
port = $PORT
unix_socket_directories = '$DIR'
fsync = off
full_page_writes = off
max_connections = 200
CONF
  # The server must not inherit the lock (fd 9), or it would hold it for its lifetime.
  as_owner "$PGBIN/pg_ctl" -D "$DATA" -l "$DIR/server.log" -w -t 30 start >/dev/null 9>&- || {
    cat "$DIR/server.log" >&2
    exit 1
  }
  as_owner "$PGBIN/createdb" -h 127.0.0.1 -p "$PORT" -U tiltaro tiltaro_test
  echo 1 >"$USERS"
  echo "$CONNINFO"
}

stop() {
  local left=$(($(cat "$USERS" 2>/dev/null || echo 1) - 1))
  if [ "$left" -gt 0 ] && running; then
    echo "$left" >"$USERS"
    return
  fi
  if running; then as_owner "$PGBIN/pg_ctl" -D "$DATA" -m fast -w stop >/dev/null; fi
  rm -rf "$DIR" "$USERS"
}

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  *) echo "usage: $0 start|stop" >&2; exit 2 ;;
esac
