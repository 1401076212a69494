#!/usr/bin/env bash
# Load test of tiltaro-web on loopback, each figure also as a ratio to nginx
# serving a static file of the size of the getsystemvars.php reply.
#   bench/web/run-web-bench.sh [path/to/tiltaro-web]
# Use a Release build. Env: BENCH_SECONDS (5), BENCH_THREADS (4), BENCH_CONNECTIONS (32),
# BENCH_ROUNDS (3), BENCH_PARTS ("lists wide idle writes logins flood": which parts to run),
# BENCH_SERVER_SETTINGS (extra lines for the service's [server] settings).
set -euo pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
EXE=${1:-${TILTARO_WEB_EXE:-$HERE/../../build-web-release/server/web/tiltaro-web}}
SECONDS_EACH=${BENCH_SECONDS:-5}
THREADS=${BENCH_THREADS:-4}
CONNS=${BENCH_CONNECTIONS:-32}
PARTS=${BENCH_PARTS:-lists wide idle writes logins flood}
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
# The idle run holds over a thousand connections from this one address.
max_connections_per_client = 4000
${BENCH_SERVER_SETTINGS:-}
[database]
sqlite = "$WORK/bench.db"
[mail]
outbox = "$WORK/outbox"
[limits]
# One player writes as fast as it can: the write path, not the match rules, is measured.
match_interval_seconds = 0
bot_matches_per_day = 0
# wrk's many logins come from one address; the flood run restarts the service without this.
hashes_per_client = 1000
# The fifty bench players sign up from this one address.
register_tries_per_address = 1000
register_tries_per_prefix = 1000
CONF
start_web() {
  : >"$WORK/web.out"
  "$EXE" --config "$WORK/web.toml" >"$WORK/web.out" 2>>"$WORK/web.log" &
  WEB_PID=$!
  PIDS+=($WEB_PID)
  for _ in $(seq 100); do grep -q "listening on port" "$WORK/web.out" 2>/dev/null && break; sleep 0.05; done
  WEB_PORT=$(sed -n 's/.*listening on port \([0-9]*\).*/\1/p' "$WORK/web.out")
  [ -n "$WEB_PORT" ] || { cat "$WORK/web.log" >&2; exit 1; }
}
start_web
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
run() {  # name url body [connections] [lua script]
  local out c=${4:-$CONNS} t=$THREADS
  [ "$c" -lt "$t" ] && t=$c
  out=$(WRK_BODY="$3" wrk -t"$t" -c"$c" -d"${SECONDS_EACH}s" --latency -s "${5:-$HERE/wrk-report.lua}" "$2" 2>&1)
  echo "$out" | grep '^RESULT' | sed "s/^RESULT/$1/"
}
has() { [[ " $PARTS " == *" $1 "* ]]; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$WEB_PID/stat"; }
rss_mib() { awk '/^VmRSS/ {printf "%.0f", $2 / 1024}' "/proc/$WEB_PID/status"; }
HEADER='%-18s %6s %11s %8s %8s %8s %8s %7s %7s %s\n'
header() { printf "$HEADER" "$1" conns req/s p50_ms p90_ms p99_ms max_ms non2xx sockerr "$2"; }
row() {  # result-line connections extra
  echo "$1" | awk -v c="$2" -v x="$3" '{printf "%-18s %6d %11.1f %8.3f %8.3f %8.3f %8.3f %7d %7d %s\n", $1, c, $2, $3, $4, $5, $6, $7, $8, x}'
}
median() { sort -g | awk '{r[NR] = $1} END {if (NR == 0) {print "nan"; exit} m = (NR % 2) ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2; printf "%.3f\n", m}'; }
NGINX_URL="http://127.0.0.1:$NGINX_PORT/getsystemvars.json"
declare -A BODY=(
  [getsystemvars.php]="token=$TOKEN"
  [getleague.php]="playerid=$ID&league=$LEAGUE&session=$SESSION&token=$TOKEN"
  [storematch.php]="player1=$ID&player2=0&winner=$ID&player1_score=3&player2_score=1&session=$SESSION&token=$TOKEN"
)
echo "bench: wrk -t$THREADS -d${SECONDS_EACH}s per run, $ROUNDS rounds, reply size of getsystemvars.php ${#SYSVARS} B, parts: $PARTS"

if has lists; then
  # Each endpoint run follows its own nginx run, so that the ratio compares two
  # measurements taken moments apart; the median over the rounds evens out other load.
  ENDPOINTS=(getsystemvars.php getleague.php storematch.php)
  LINES=()
  for round in $(seq "$ROUNDS"); do
    for ep in "${ENDPOINTS[@]}"; do
      n=$(run nginx "$NGINX_URL" "")
      e=$(run "$ep" "$BASE/$ep" "${BODY[$ep]}")
      LINES+=("$e $(echo "$n" | awk '{print $2}')")
    done
  done
  echo; echo "== endpoints beside nginx ($CONNS connections) =="
  header endpoint x_nginx
  for line in "${LINES[@]}"; do
    row "$line" "$CONNS" "$(echo "$line" | awk '{printf "%.3f", $2 / $9}')"
  done
  echo "median ratio to nginx:"
  for ep in "${ENDPOINTS[@]}"; do
    printf '  %-18s %s\n' "$ep" "$(printf '%s\n' "${LINES[@]}" | awk -v ep="$ep" '$1 == ep {print $2 / $9}' | median)"
  done
fi

if has wide; then
  echo; echo "== 256 connections =="
  header endpoint x_nginx
  for ep in getsystemvars.php getleague.php; do
    n=$(run nginx "$NGINX_URL" "" 256)
    e=$(run "$ep" "$BASE/$ep" "${BODY[$ep]}" 256)
    row "$e" 256 "$(echo "$e $n" | awk '{printf "%.3f", $2 / $10}')"
  done
fi

if has idle; then
  # Alternating runs without and with 1,000 idle connections and 64 slow senders held open.
  echo; echo "== getsystemvars.php with 1000 idle connections and 64 slow senders held open =="
  header run held
  PLAIN=() HELD=()
  for round in $(seq "$ROUNDS"); do
    p=$(run plain "$BASE/getsystemvars.php" "${BODY[getsystemvars.php]}")
    python3 "$HERE/hold-connections.py" 127.0.0.1 "$WEB_PORT" 1000 64 >"$WORK/hold.out" &
    HOLD=$!
    sleep 2
    h=$(run held "$BASE/getsystemvars.php" "${BODY[getsystemvars.php]}")
    kill "$HOLD"; wait "$HOLD" 2>/dev/null || true
    row "$p" "$CONNS" "-"
    row "$h" "$CONNS" "$(cat "$WORK/hold.out")"
    PLAIN+=("$(echo "$p" | awk '{print $2}')") HELD+=("$(echo "$h" | awk '{print $2}')")
  done
  echo "median req/s plain $(printf '%s\n' "${PLAIN[@]}" | median), held $(printf '%s\n' "${HELD[@]}" | median)"
fi

if has writes; then
  echo; echo "== storematch.php (bot opponent), each acknowledged after its commit =="
  header endpoint cores_busy
  for c in 1 8 64; do
    for round in $(seq "$ROUNDS"); do
      t0=$(cpu_ticks)
      e=$(run storematch.php "$BASE/storematch.php" "${BODY[storematch.php]}" "$c")
      t1=$(cpu_ticks)
      row "$e" "$c" "$(awk -v d=$((t1 - t0)) -v s="$SECONDS_EACH" -v hz="$(getconf CLK_TCK)" 'BEGIN {printf "%.2f", d / hz / s}')"
    done
  done
fi

if has logins; then
  echo; echo "== getuser.php (argon2id at the production cost) =="
  header endpoint "cores_busy rss_MiB"
  for c in 1 4 8 15 32; do
    t0=$(cpu_ticks)
    e=$(run getuser.php "$BASE/getuser.php" "$LOGIN_BODY" "$c")
    t1=$(cpu_ticks)
    row "$e" "$c" "$(awk -v d=$((t1 - t0)) -v s="$SECONDS_EACH" -v hz="$(getconf CLK_TCK)" 'BEGIN {printf "%.2f", d / hz / s}') $(rss_mib)"
  done
fi

if has flood; then
  # 100 connections of wrong passwords for 50 names; meanwhile the real owner of
  # another account logs in from another address twice a second.
  echo; echo "== real logins during a flood of 100 wrong-password connections =="
  # The service as deployed: two hashing requests per client address at most.
  kill "$WEB_PID"; wait "$WEB_PID" 2>/dev/null || true
  sed -i '/^hashes_per_client/d' "$WORK/web.toml"
  start_web
  BASE="http://127.0.0.1:$WEB_PORT/backend2"
  WRK_TOKEN=$TOKEN WRK_NAMES=49 wrk -t"$THREADS" -c100 -d10s -s "$HERE/wrk-flood.lua" "$BASE/getuser.php" >"$WORK/flood.out" 2>&1 &
  FLOOD=$!
  sleep 1
  : >"$WORK/real.txt"
  for _ in $(seq 16); do
    curl -s --interface 127.0.0.2 -o "$WORK/real.body" -w '%{http_code} %{time_total}\n' \
      --data "username=bench50&password=secret50x&token=$TOKEN" "$BASE/getuser.php" >>"$WORK/real.txt" || echo "000 99" >>"$WORK/real.txt"
    grep -q '"status":"1"' "$WORK/real.body" && echo ok >>"$WORK/real.ok" || true
    sleep 0.5
  done
  wait "$FLOOD" || true
  grep '^RESULT' "$WORK/flood.out" | sed 's/^RESULT/flood/' | { header flood -; row "$(cat)" 100 -; }
  echo "real logins: $(wc -l <"$WORK/real.txt") tried, $(cat "$WORK/real.ok" 2>/dev/null | wc -l) logged in;" \
    "seconds: median $(awk '{print $2}' "$WORK/real.txt" | median), max $(awk '{print $2}' "$WORK/real.txt" | sort -g | tail -1);" \
    "statuses: $(awk '{print $1}' "$WORK/real.txt" | sort | uniq -c | tr -s ' ' | tr '\n' ' ')"
fi
echo
echo "targets: getsystemvars.php >= 0.8 x nginx, getleague.php >= 0.4 x nginx; with idle and slow connections held"
echo "within 10 % of the plain run and p99 < 10 ms; 256 connections: no request waits a second;"
echo "storematch.php at 64 connections >= 5 x today's; logins grow with connections up to the cores;"
echo "a real login during the flood answers within 1 s"
