#!/usr/bin/env bash
# tiltaro-rooms as one node and as two nodes of one Redis lobby, measured in the same run:
#  - the room benchmark (R rooms x 2 clients, a 16-byte call at 60 Hz, target all via server) on
#    one node x 4 relay threads and on two nodes x 4 relay threads; with two nodes the two
#    clients of each room start on different nodes, so every room is a join across nodes;
#  - the lobby's join rate: players arrive at a steady rate, each searches a guest room or
#    creates one, and enters it (bench/rooms/lobby_load.cpp); for one node with its own lobby in
#    memory, one node on Redis and two nodes on Redis, the highest offered rate whose join p99
#    stays under 50 ms.
#
#   bench/rooms/run-nodes-bench.sh TILTARO_ROOMS ROOMS_LOAD LOBBY_LOAD
#   (or: ninja -C build-bench bench_rooms_nodes)
#
# Env: ROOMS (default "1000 2000 4000"), DURATION (s, 15), WARMUP (s, 3), RATE (60), PROCS (load
#      processes), RATES (joins/s tried, "250 500 1000 2000 4000 8000"), JOIN_SECONDS (10),
#      HOLD (s a joined player stays, 0.5), OUT (results folder). A throw-away redis-server on a
#      free loopback port; every process is stopped by its PID.
set -euo pipefail
ROOMS_EXE=$(realpath "$1")
LOAD_EXE=$(realpath "$2")
LOBBY_EXE=$(realpath "$3")

ROOMS=${ROOMS:-"1000 2000 4000"}
DURATION=${DURATION:-15}
WARMUP=${WARMUP:-3}
RATE=${RATE:-60}
RATES=${RATES:-"250 500 1000 2000 4000 8000"}
JOIN_SECONDS=${JOIN_SECONDS:-10}
HOLD=${HOLD:-0.5}
NPROC=$(nproc)
PROCS=${PROCS:-$(( NPROC > 13 ? 8 : (NPROC > 3 ? NPROC - 2 : 1) ))}
OUT=${OUT:-${TMPDIR:-/tmp}/tiltaro-rooms-nodes-bench}
HZ=$(getconf CLK_TCK)
mkdir -p "$OUT"
rm -f "$OUT"/relay.tsv "$OUT"/lobby.tsv "$OUT/service.key"
# One key pair for the run: every node of a shared lobby proves the same service key.
KEY=$("$ROOMS_EXE" --new-key "$OUT/service.key")
touch "$OUT"/relay.tsv "$OUT"/lobby.tsv

PIDS=()
REDIS_PID=""
stop_pid() {
  local pid=$1
  kill -0 "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null || true; return; }
  kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -TERM "$pid" 2>/dev/null || true   # a second signal closes at once
  for _ in $(seq 20); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
stop_nodes() {
  for pid in "${PIDS[@]}"; do stop_pid "$pid"; done
  PIDS=()
}
cleanup() {
  stop_nodes
  if [ -n "$REDIS_PID" ]; then kill -KILL "$REDIS_PID" 2>/dev/null || true; wait "$REDIS_PID" 2>/dev/null || true; fi
}
trap cleanup EXIT

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

start_redis() {
  REDIS_PORT=$(free_port)
  mkdir -p "$OUT/redis"
  redis-server --port "$REDIS_PORT" --bind 127.0.0.1 --dir "$OUT/redis" --save "" --appendonly no \
    --daemonize no --logfile "$OUT/redis/redis.log" &
  REDIS_PID=$!
  for _ in $(seq 100); do redis-cli -p "$REDIS_PORT" ping 2>/dev/null | grep -q PONG && return; sleep 0.05; done
  echo "redis-server did not start" >&2; exit 1
}
flush_redis() { redis-cli -p "$REDIS_PORT" flushall >/dev/null; }

# start_node TAG RELAYS LIMIT SHARED(0/1): sets NODE_PORT, appends to PIDS.
start_node() {
  local tag=$1 relays=$2 limit=$3 shared=$4
  local conf="$OUT/$tag.toml"
  printf '[server]\nport = 0\nrelays = %d\n[rooms]\nmax_rooms_per_relay = %d\n' "$relays" "$limit" > "$conf"
  [ "$shared" = 1 ] && printf '[redis]\naddress = "127.0.0.1:%d"\n' "$REDIS_PORT" >> "$conf"
  "$ROOMS_EXE" --config "$conf" --key-file "$OUT/service.key" > "$OUT/$tag.out" 2> "$OUT/$tag.log" &
  PIDS+=("$!")
  NODE_PORT=""
  for _ in $(seq 50); do NODE_PORT=$(awk '/listening on port/ {print $NF}' "$OUT/$tag.out"); [ -n "$NODE_PORT" ] && break; sleep 0.1; done
  [ -n "$NODE_PORT" ] || { echo "node $tag did not start"; cat "$OUT/$tag.log"; exit 1; }
  if [ "$shared" = 1 ]; then
    for _ in $(seq 100); do grep -q "registered in the shared lobby" "$OUT/$tag.log" && return; sleep 0.05; done
    echo "node $tag did not register"; cat "$OUT/$tag.log"; exit 1
  fi
}

cpu_ticks() {  # summed utime+stime of the given PIDs
  local total=0 st
  for pid in "$@"; do
    read -r -a st < "/proc/$pid/stat" 2>/dev/null || continue
    total=$(( total + st[13] + st[14] ))
  done
  echo "$total"
}
now_ms() { local t=${EPOCHREALTIME/./}; echo "${t:0:-3}"; }

jnum() { sed -n "s/.*\"$2\":\\(-\\?[0-9.]*\\).*/\\1/p" "$1"; }

start_redis

# --- the room benchmark: one node x 4 relay threads, two nodes x 4 relay threads ---
relay_run() {  # NAME NODES ROOMS
  local name=$1 nodes=$2 R=$3 ports=()
  flush_redis
  # A room goes to the node whose player's request reaches Redis first, and that split is not
  # even (up to two thirds on one node here), so every node may hold all of them: this run
  # measures the relays, admission has its own run in run-rooms-bench.sh.
  local limit=$(( R / 4 + 16 ))
  for n in $(seq "$nodes"); do
    start_node "${name}_${R}_$n" 4 "$limit" $(( nodes > 1 ? 1 : 0 ))
    ports+=("$NODE_PORT")
  done
  local list; list=$(IFS=,; echo "${ports[*]}")
  echo "== $name: rooms=$R nodes=$nodes ports=$list procs=$PROCS" >&2
  local budget=$(( 90 + WARMUP + DURATION + 10 ))
  ( while :; do echo "$(now_ms) $(cpu_ticks "${PIDS[@]}")"; sleep 0.25; done ) > "$OUT/samples_${name}_$R.txt" &
  local sampler=$!
  timeout "$budget" "$LOAD_EXE" --rooms "$R" --procs "$PROCS" --seconds "$DURATION" --warmup "$WARMUP" \
    --rate "$RATE" --port "$list" --key "$KEY" > "$OUT/load_${name}_$R.json" 2> "$OUT/load_${name}_$R.err" || echo "load generator exited with $?" >&2
  kill "$sampler" 2>/dev/null || true
  wait "$sampler" 2>/dev/null || true
  local ws we cpu
  ws=$(jnum "$OUT/load_${name}_$R.json" window_start_epoch_ms)
  we=$(jnum "$OUT/load_${name}_$R.json" window_end_epoch_ms)
  cpu=$(awk -v ws="${ws:-0}" -v we="${we:-0}" -v HZ="$HZ" '$1 >= ws && $1 <= we { if (!a) { a = $1; at = $2 } b = $1; bt = $2 }
    END { print (b > a ? int((bt - at) / HZ / ((b - a) / 1000) * 100) : -1) }' "$OUT/samples_${name}_$R.txt")
  local j="$OUT/load_${name}_$R.json"
  printf '%s\t%d\t%d\t%s\t%s\t%s\t%s\t%d\t%s\t%s\n' "$name" "$R" "$nodes" "$(jnum "$j" relayed_per_s)" \
    "$(jnum "$j" target_relayed_per_s)" "$(jnum "$j" rtt_p50_ms)" "$(jnum "$j" rtt_p99_ms)" "$cpu" \
    "$(jnum "$j" errors)" "$(jnum "$j" ready_rooms)" >> "$OUT/relay.tsv"
  tail -n 1 "$OUT/relay.tsv" >&2
  stop_nodes
  sleep 1
}
for R in $ROOMS; do
  relay_run one-node 1 "$R"
  relay_run two-nodes 2 "$R"
done

# --- the lobby's join rate ---
lobby_runs() {  # NAME NODES SHARED
  local name=$1 nodes=$2 shared=$3
  for rate in $RATES; do
    [ "$shared" = 1 ] && flush_redis
    local ports=()
    for n in $(seq "$nodes"); do start_node "lobby_${name}_${rate}_$n" 4 2000 "$shared"; ports+=("$NODE_PORT"); done
    local list; list=$(IFS=,; echo "${ports[*]}")
    local watched=("${PIDS[@]}")
    local t0 c0 r0 t1 c1 r1
    t0=$(now_ms); c0=$(cpu_ticks "${watched[@]}"); r0=$(cpu_ticks "$REDIS_PID")
    "$LOBBY_EXE" --ports "$list" --key "$KEY" --rate "$rate" --seconds "$JOIN_SECONDS" --warmup 2 --procs "$PROCS" \
      --hold "$HOLD" > "$OUT/lobby_${name}_$rate.json" 2> "$OUT/lobby_${name}_$rate.err" || true
    t1=$(now_ms); c1=$(cpu_ticks "${watched[@]}"); r1=$(cpu_ticks "$REDIS_PID")
    local ms=$(( t1 - t0 > 0 ? t1 - t0 : 1 ))
    local j="$OUT/lobby_${name}_$rate.json"
    local redis_cpu="-"
    [ "$shared" = 1 ] && redis_cpu=$(( (r1 - r0) * 100000 / HZ / ms ))
    printf '%s\t%d\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%d\t%s\t%s\n' "$name" "$nodes" "$rate" "$(jnum "$j" joins_per_s)" \
      "$(jnum "$j" p50_ms)" "$(jnum "$j" p99_ms)" "$(jnum "$j" lobby_p99_ms)" "$(jnum "$j" created)" \
      "$(jnum "$j" errors)" "$(jnum "$j" unfinished)" $(( (c1 - c0) * 100000 / HZ / ms )) "$redis_cpu" \
      "$(jnum "$j" room_gone)" >> "$OUT/lobby.tsv"
    tail -n 1 "$OUT/lobby.tsv" >&2
    stop_nodes
    sleep 1
    local p99; p99=$(jnum "$j" p99_ms)
    if awk -v p="${p99:-999}" 'BEGIN { exit !(p >= 50 || p < 0) }'; then break; fi
  done
}
lobby_runs own-lobby 1 0
lobby_runs redis-1 1 1
lobby_runs redis-2 2 1

# --- tables ---
{
  echo "Room benchmark, 4 relay threads per node:"
  echo
  echo "| rooms | service | relayed msgs/s (target) | p50 ms | p99 ms | service CPU % (all nodes) | errors |"
  echo "|---|---|---|---|---|---|---|"
  awk -F'\t' '{ printf "| %d | %s | %d (%d) | %.3f | %.3f | %d | %d |\n", $2,
    ($3 == 1 ? "1 node x 4 relay threads" : "2 nodes x 4 relay threads (shared Redis lobby)"), $4, $5, $6, $7, $8, $9 }' "$OUT/relay.tsv"
  echo
  echo "Lobby join rate (each join: a guest's search, or search and create, then into the room; p99 from the request to \"joined\"):"
  echo
  echo "| lobby | nodes | offered joins/s | joins/s | p50 ms | p99 ms | lobby answer p99 ms | created | errors | unfinished | room gone on the way | nodes CPU % | redis CPU % |"
  echo "|---|---|---|---|---|---|---|---|---|---|---|---|---|"
  awk -F'\t' '{ printf "| %s | %d | %d | %d | %.2f | %.2f | %.2f | %d | %d | %d | %d | %d | %s |\n", $1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $13, $11, $12 }' "$OUT/lobby.tsv"
  echo
  echo "Highest offered rate with join p99 < 50 ms and no errors:"
  awk -F'\t' '$6 < 50 && $6 >= 0 && $9 == 0 && $10 == 0 { if ($3 > best[$1]) best[$1] = $3 } END { for (k in best) printf "- %s: %d joins/s\n", k, best[k] }' "$OUT/lobby.tsv" | sort
  echo
  echo "nproc=$NPROC, load processes=$PROCS, ${DURATION}s window after ${WARMUP}s warm-up at ${RATE} Hz; joins over ${JOIN_SECONDS}s, hold ${HOLD}s; load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
} | tee "$OUT/table.md"
