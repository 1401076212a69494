#!/usr/bin/env bash
# tiltaro-web under attack from many loopback addresses: what must hold for real players, one
# line per figure ending in PASS or FAIL, then the old audit figures again.
#   bench/web/run-attack-bench.sh BUILD_DIR [BEFORE_EXE]
# BUILD_DIR holds server/web/tiltaro-web and bench/web/web_attack_load (a Release build);
# BEFORE_EXE, another tiltaro-web, is measured the same way in the same run for comparison.
# Env: ATTACK_SECONDS (40), BENCH_PARTS ("attack lowlimit million audit crash"),
#      TILTARO_TEST_PG (else a throw-away PostgreSQL is started for the crash part),
#      CRASH_TEST (the server_web_crash_test binary, when BUILD_DIR has no tests).
set -euo pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
BUILD=$(cd "${1:?usage: run-attack-bench.sh BUILD_DIR [BEFORE_EXE]}" && pwd)
BEFORE=${2:-}
EXE=$BUILD/server/web/tiltaro-web
LOAD=$BUILD/bench/web/web_attack_load
SECONDS_EACH=${ATTACK_SECONDS:-40}
PARTS=${BENCH_PARTS:-attack lowlimit million audit crash}
TOKEN=TK-00000000000-0
for f in "$EXE" "$LOAD"; do [ -x "$f" ] || { echo "bench: $f is missing (build a Release with TILTARO_BENCH=ON)" >&2; exit 1; }; done
command -v prlimit sqlite3 curl >/dev/null || { echo "bench: needs prlimit, sqlite3 and curl" >&2; exit 1; }
ulimit -n "$(ulimit -Hn)"  # the attacker alone opens over 11,000 sockets

WORK=$(mktemp -d /tmp/tiltaro-attack-bench.XXXXXX)
PIDS=()
PG_STARTED=""
cleanup() {
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${PIDS[@]}"; do wait "$p" 2>/dev/null || true; done
  [ -n "$PG_STARTED" ] && "$ROOT/scripts/pg-test-server.sh" stop >/dev/null 2>&1 || true
  rm -rf "$WORK"
}
trap cleanup EXIT
has() { [[ " $PARTS " == *" $1 "* ]]; }

# start_web EXE DIR [prlimit...]: a service on a fresh database in DIR; sets PORT and WEB_PID.
start_web() {
  local exe=$1 dir=$2; shift 2
  mkdir -p "$dir"
  [ -f "$dir/web.toml" ] || printf '[server]\nport = 0\n[database]\nsqlite = "%s/web.db"\n[mail]\noutbox = "%s/outbox"\n' \
    "$dir" "$dir" >"$dir/web.toml"
  : >"$dir/web.out"
  TILTARO_WEB_SERVICE_TOKEN=attack-bench-service-token-0123456789 "$@" "$exe" --config "$dir/web.toml" \
    >"$dir/web.out" 2>>"$dir/web.log" &
  WEB_PID=$!
  PIDS+=("$WEB_PID")
  for _ in $(seq 200); do grep -q "listening on port" "$dir/web.out" 2>/dev/null && break; sleep 0.05; done
  PORT=$(sed -n 's/.*listening on port \([0-9]*\).*/\1/p' "$dir/web.out")
  [ -n "$PORT" ] || { tail -5 "$dir/web.log" >&2; exit 1; }
}
stop_web() { kill "$WEB_PID" 2>/dev/null || true; wait "$WEB_PID" 2>/dev/null || true; }

# field FIGURES NAME KEY: a value of one "figure NAME key=value ..." line.
field() { grep "^figure $2 " "$1" | tr ' ' '\n' | sed -n "s/^$3=//p" | head -1; }
verdict() { awk -v v="$1" -v t="$3" -v op="$2" 'BEGIN {ok = op == ">=" ? v + 0 >= t + 0 : v + 0 < t + 0; print ok ? "PASS" : "FAIL"}'; }
line() {  # label value unit op target
  printf '%-66s %10s %-3s (target %s %s)  %s\n' "$1" "$2" "$3" "$4" "$5" "$(verdict "$2" "$4" "$5")"
}
percent() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.1f", b ? 100 * a / b : 0}'; }

# attack EXE LABEL [prlimit...]: the flood and the holders, a player with a known device, new
# players and plain requests measured meanwhile. Leaves the figures in $WORK/LABEL.figures.
attack() {
  local exe=$1 label=$2; shift 2
  local dir=$WORK/$label
  start_web "$exe" "$dir" "$@"
  local reply device
  reply=$(curl -s --interface 127.4.0.1 --data \
    "username=benchplayer&password=secret1x&email=bp%40example.org&country=Turkey&token=$TOKEN" \
    "http://127.0.0.1:$PORT/backend2/register.php")
  device=$(echo "$reply" | sed -n 's/.*"device":"\([^"]*\)".*/\1/p')
  "$LOAD" attack "$PORT" $((SECONDS_EACH + 4)) benchplayer >"$dir/attack.figures" &
  local attacker=$!
  sleep 2
  "$LOAD" measure "$PORT" "$SECONDS_EACH" benchplayer secret1x "${device:-none}" >"$dir/measure.figures"
  wait "$attacker" || true
  cat "$dir/measure.figures" "$dir/attack.figures" >"$WORK/$label.figures"
  grep -q "Too many open files" "$dir/web.log" && echo "  ($label: accept ran out of descriptors)" || true
  stop_web
}

report_attack() {  # LABEL [PLAIN_TARGET_MS]: with a target of its own, only plain requests have one
  local f=$WORK/$1.figures
  local ok tried player signup
  ok=$(field "$f" known_device_login ok); tried=$(field "$f" known_device_login tried)
  player=$(percent "$ok" "$tried")
  ok=$(field "$f" new_player_signup ok); tried=$(field "$f" new_player_signup tried)
  signup=$(percent "$ok" "$tried")
  if [ -z "${2:-}" ]; then
    line "$1: player with a known device logged in within 1 s" "$player" "%" ">=" 99
    line "$1: new player signed up" "$signup" "%" ">=" 95
  else
    echo "  ($1: player with a known device within 1 s $player %, new players signed up $signup %: no target here)"
  fi
  line "$1: plain request p99" "$(field "$f" plain p99_ms)" "ms" "<" "${2:-50}"
  echo "  ($1: plain p50 $(field "$f" plain p50_ms) ms; player p50 $(field "$f" known_device_login p50_ms) ms," \
    "max $(field "$f" known_device_login max_ms) ms, answers $(field "$f" known_device_login statuses);" \
    "sign-ups p50 $(field "$f" new_player_signup p50_ms) ms, answers $(field "$f" new_player_signup statuses);" \
    "flood answers $(field "$f" flood statuses); holders closed $(field "$f" holders_closed statuses))"
}

echo "tiltaro-web attack bench: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg), file limit $(ulimit -n), $SECONDS_EACH s each"
echo "attack: wrong passwords from 5000 addresses (256 connections), 170 addresses x 64 held idle or slow connections"

if has attack; then
  echo; echo "== during the attack =="
  attack "$EXE" after
  report_attack after
  if [ -n "$BEFORE" ]; then attack "$BEFORE" before; report_attack before; fi
fi

if has lowlimit; then
  echo; echo "== the same attack at a 1024 file limit =="
  attack "$EXE" after-1024 prlimit --nofile=1024:1024
  report_attack after-1024 100
  grep -h "open-file limit" "$WORK/after-1024/web.log" | sed 's/^/  /' | head -1
  if [ -n "$BEFORE" ]; then attack "$BEFORE" before-1024 prlimit --nofile=1024:1024; report_attack before-1024 100; fi
fi

# A million accounts, 40 % of them at rating 0; hashing at its cheapest, so that the figure is
# the login's own work.
million() {  # EXE LABEL
  local dir=$WORK/$2
  mkdir -p "$dir"
  cp "$WORK/million.db" "$dir/web.db"
  printf '[server]\nport = 0\n[database]\nsqlite = "%s/web.db"\n[mail]\noutbox = "%s/outbox"\n[hash]\nopslimit = 1\nmemlimit = 8192\n' \
    "$dir" "$dir" >"$dir/web.toml"
  start_web "$1" "$dir"
  curl -s -o /dev/null --interface 127.9.0.1 --data \
    "username=rankme&password=secret1x&email=rankme%40example.org&country=Turkey&token=$TOKEN" \
    "http://127.0.0.1:$PORT/backend2/register.php"
  "$LOAD" logins "$PORT" 200 rankme secret1x >"$WORK/$2.figures"
  stop_web
  line "$2: login at 1 M players, p50" "$(field "$WORK/$2.figures" login p50_ms)" "ms" "<" 20
}
if has million; then
  echo; echo "== login at 1 M players =="
  mkdir -p "$WORK/seed"
  printf '[database]\nsqlite = "%s/million.db"\n' "$WORK" >"$WORK/seed/web.toml"
  "$EXE" --config "$WORK/seed/web.toml" admin show >/dev/null
  sqlite3 "$WORK/million.db" <<'SQL'
BEGIN;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000)
INSERT INTO league_groups (id, tier, members) SELECT i, 0, 50 FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000)
INSERT INTO players (username, username_key, email, email_key, password_hash, country, rating,
                     league_group, created_at)
SELECT 'p' || i, 'p' || i, 'p' || i || '@x.org', 'p' || i || '@x.org', 'x',
       CASE i % 5 WHEN 0 THEN 'Germany' ELSE 'Turkey' END,
       CASE WHEN i % 10 < 4 THEN 0 ELSE abs(random()) % 3000 END, (i - 1) / 50 + 1, 0 FROM n;
COMMIT;
SQL
  million "$EXE" after-million
  if [ -n "$BEFORE" ]; then million "$BEFORE" before-million; fi
fi

if has audit; then
  # The earlier audit's load: 1000 idle and 200 slow connections and a flood of 100 wrong-password
  # connections; how the held sockets were answered at their deadlines.
  echo; echo "== earlier audit: 1000 idle + 200 slow connections and a login flood =="
  export HOLDERS=19 PER_HOLDER=64 FLOOD_CONNECTIONS=100
  attack "$EXE" audit
  unset HOLDERS PER_HOLDER FLOOD_CONNECTIONS
  f=$WORK/audit.figures
  echo "  plain p50 $(field "$f" plain p50_ms) ms, p99 $(field "$f" plain p99_ms) ms; held sockets answered: $(field "$f" holders_closed statuses)"
  line "audit: plain request p99" "$(field "$f" plain p99_ms)" "ms" "<" 50
fi

if has crash; then
  echo; echo "== crash storms: SIGKILL during 8 writers, three times each =="
  CRASH=${CRASH_TEST:-$BUILD/tests/server_web/server_web_crash_test}
  if [ -x "$CRASH" ]; then
    for i in 1 2 3; do
      "$CRASH" >"$WORK/crash$i.log" 2>&1 && echo "  SQLite run $i: no acknowledged write lost" ||
        { echo "  SQLite run $i: FAIL"; tail -5 "$WORK/crash$i.log"; }
    done
  else
    echo "  SQLite: $CRASH is not built (tests off in $BUILD); skipped"
  fi
  if [ -z "${TILTARO_TEST_PG:-}" ]; then
    TILTARO_TEST_PG=$("$ROOT/scripts/pg-test-server.sh" start) && PG_STARTED=1 && export TILTARO_TEST_PG
  fi
  for i in 1 2 3; do
    python3 "$ROOT/tests/server_web/two_nodes_test.py" "$EXE" >"$WORK/nodes$i.log" 2>&1 &&
      echo "  PostgreSQL run $i: $(grep 'writes acknowledged' "$WORK/nodes$i.log")" ||
      { echo "  PostgreSQL run $i: FAIL"; tail -5 "$WORK/nodes$i.log"; }
  done
fi
