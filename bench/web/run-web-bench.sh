#!/usr/bin/env bash
# Load test of tiltaro-web on loopback, each figure also as a ratio to nginx
# serving a static file of the size of the getsystemvars.php reply.
#   bench/web/run-web-bench.sh [path/to/tiltaro-web]
# Use a Release build. Env: BENCH_SECONDS (5), BENCH_THREADS (4), BENCH_CONNECTIONS (32),
# BENCH_LOGIN_CONNECTIONS (8), BENCH_ROUNDS (3).
set -euo pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
EXE=${1:-${TILTARO_WEB_EXE:-$HERE/../../build-web-release/server/web/tiltaro-web}}
SECONDS_EACH=${BENCH_SECONDS:-5}
THREADS=${BENCH_THREADS:-4}
CONNS=${BENCH_CONNECTIONS:-32}
LOGIN_CONNS=${BENCH_LOGIN_CONNECTIONS:-8}
ROUNDS=${BENCH_ROUNDS:-3}
TOKEN=TK-00000000000-0

for tool in wrk nginx curl; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done
[ -x "$EXE" ] || { echo "bench: no tiltaro-web at $EXE (build a Release first)" >&2; exit 1; }

WORK=$(mktemp -d /tmp/tiltaro-web-bench.XXXXXX)
chmod 755 "$WORK"
PIDS=()
cleanup() {
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${PIDS[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])' 2>/dev/null || echo $((20000 + RANDOM % 20000)); }

# --- tiltaro-web on a fresh SQLite file ---
cat >"$WORK/web.toml" <<CONF
[server]
port = 0
[database]
sqlite = "$WORK/bench.db"
[mail]
outbox = "$WORK/outbox"
CONF
"$EXE" --config "$WORK/web.toml" >"$WORK/web.out" 2>"$WORK/web.log" &
PIDS+=($!)
for _ in $(seq 100); do grep -q "listening on port" "$WORK/web.out" 2>/dev/null && break; sleep 0.05; done
WEB_PORT=$(sed -n 's/.*listening on port \([0-9]*\).*/\1/p' "$WORK/web.out")
[ -n "$WEB_PORT" ] || { cat "$WORK/web.log" >&2; exit 1; }
BASE="http://127.0.0.1:$WEB_PORT/backend2"

field() { sed -n "s/.*\"$1\":\"\([^\"]*\)\".*/\1/p"; }

# 50 players fill the first league group (group size 50 by default).
echo "bench: registering 50 players (argon2id, production cost)"
seq 1 50 | xargs -P 8 -I{} curl -s -o /dev/null --data \
  "username=bench{}&password=secret{}x&email=bench{}%40example.org&country=Turkey&token=$TOKEN" "$BASE/register.php"
LOGIN_BODY="username=bench1&password=secret1x&token=$TOKEN"
REPLY=$(curl -s --data "$LOGIN_BODY" "$BASE/getuser.php")
ID=$(echo "$REPLY" | field id)
SESSION=$(echo "$REPLY" | field session)
LEAGUE=$(echo "$REPLY" | field league)
[ -n "$SESSION" ] || { echo "bench: login failed: $REPLY" >&2; exit 1; }
ROWS=$(curl -s --data "playerid=$ID&league=$LEAGUE&session=$SESSION&token=$TOKEN" "$BASE/getleague.php" | grep -o '"username"' | wc -l)
echo "bench: league group $LEAGUE holds $ROWS players"

# --- nginx with a static file of the same size as the getsystemvars.php reply ---
SYSVARS=$(curl -s --data "token=$TOKEN" "$BASE/getsystemvars.php")
mkdir -p "$WORK/www" "$WORK/nginx"
printf '%s' "$SYSVARS" >"$WORK/www/getsystemvars.json"
chmod -R a+rX "$WORK/www"
NGINX_PORT=$(free_port)
cat >"$WORK/nginx/nginx.conf" <<CONF
worker_processes auto;
daemon off;
pid $WORK/nginx/nginx.pid;
error_log $WORK/nginx/error.log warn;
events { worker_connections 1024; }
http {
  access_log off;
  client_body_temp_path $WORK/nginx/body;
  proxy_temp_path $WORK/nginx/proxy;
  fastcgi_temp_path $WORK/nginx/fastcgi;
  uwsgi_temp_path $WORK/nginx/uwsgi;
  scgi_temp_path $WORK/nginx/scgi;
  keepalive_requests 1000000;
  server {
    listen 127.0.0.1:$NGINX_PORT;
    root $WORK/www;
    default_type application/json;
  }
}
CONF
nginx -p "$WORK/nginx" -c "$WORK/nginx/nginx.conf" &
PIDS+=($!)
for _ in $(seq 100); do curl -s -o /dev/null "http://127.0.0.1:$NGINX_PORT/getsystemvars.json" && break; sleep 0.05; done

# --- runs ---
run() {  # name url body [connections]
  local out
  out=$(WRK_BODY="$3" wrk -t"$THREADS" -c"${4:-$CONNS}" -d"${SECONDS_EACH}s" --latency -s "$HERE/wrk-report.lua" "$2" 2>&1)
  echo "$out" | grep '^RESULT' | sed "s/^RESULT/$1/"
}

echo "bench: wrk -t$THREADS -c$CONNS -d${SECONDS_EACH}s per run, $ROUNDS rounds, reply size of getsystemvars.php ${#SYSVARS} B"
# Each endpoint run follows its own nginx run, so that the ratio compares two
# measurements taken moments apart; the median over the rounds evens out other load.
declare -A BODY=(
  [getsystemvars.php]="token=$TOKEN"
  [getleague.php]="playerid=$ID&league=$LEAGUE&session=$SESSION&token=$TOKEN"
  [storematch.php]="player1=$ID&player2=0&winner=$ID&player1_score=3&player2_score=1&session=$SESSION&token=$TOKEN"
)
ENDPOINTS=(getsystemvars.php getleague.php storematch.php)
LINES=()
for round in $(seq "$ROUNDS"); do
  for ep in "${ENDPOINTS[@]}"; do
    n=$(run nginx "http://127.0.0.1:$NGINX_PORT/getsystemvars.json" "")
    e=$(run "$ep" "$BASE/$ep" "${BODY[$ep]}")
    LINES+=("$round $e $(echo "$n" | awk '{print $2}')")
  done
done
# Login is argon2id-bound by design: fewer connections, reported on its own.
LOGIN=$(run getuser.php "$BASE/getuser.php" "$LOGIN_BODY" "$LOGIN_CONNS")

printf '\n%-5s %-18s %11s %8s %8s %8s %8s %6s %7s %11s %8s\n' round endpoint req/s p50_ms p90_ms p99_ms max_ms non2xx sockerr nginx_req/s x_nginx
for line in "${LINES[@]}"; do
  echo "$line" | awk '{printf "%-5s %-18s %11.1f %8.3f %8.3f %8.3f %8.3f %6d %7d %11.1f %8.3f\n", $1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $3 / $10}'
done
echo "$LOGIN" | awk '{printf "%-5s %-18s %11.1f %8.3f %8.3f %8.3f %8.3f %6d %7d %11s %8s\n", "-", $1, $2, $3, $4, $5, $6, $7, $8, "-", "(login)"}'
echo
echo "median ratio to nginx over $ROUNDS rounds:"
for ep in "${ENDPOINTS[@]}"; do
  printf '%s\n' "${LINES[@]}" | awk -v ep="$ep" '$2 == ep {print $3 / $10}' | sort -g |
    awk -v ep="$ep" '{r[NR] = $1} END {m = (NR % 2) ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2; printf "  %-18s %.3f  (min %.3f, max %.3f)\n", ep, m, r[1], r[NR]}'
done
echo "targets: getsystemvars.php >= 0.5 x nginx, getleague.php >= 0.25 x nginx; login with $LOGIN_CONNS connections"
