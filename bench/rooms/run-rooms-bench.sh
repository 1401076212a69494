#!/usr/bin/env bash
# tiltaro-rooms under R rooms x 2 clients (each a 16-byte call at 60 Hz, target all via server),
# beside the naive ENet relay in the same run. Prints one table; every row is measured here.
#
#   bench/rooms/run-rooms-bench.sh TILTARO_ROOMS ROOMS_LOAD
#   (or: ninja -C build-bench bench_rooms)
#
# Env: ROOMS (default "100 500 1000 2000 4000"), DURATION (s, 15), WARMUP (s, 3), RATE (60),
#      PROCS (load processes), TICK_MS (the relay's tick, 5), ADMIT_LIMIT (rooms per relay in the
#      admission run, 600), OUT (results folder), BASELINE (the naive relay's folder),
#      SKIP_BASELINE=1. Traffic stays on 127.0.0.1; every process is bounded in time and stopped
#      by its PID.
set -euo pipefail
ROOMS_EXE=$(realpath "$1")
LOAD_EXE=$(realpath "$2")
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)

ROOMS=${ROOMS:-"100 500 1000 2000 4000"}
DURATION=${DURATION:-15}
WARMUP=${WARMUP:-3}
RATE=${RATE:-60}
TICK_MS=${TICK_MS:-5}
ADMIT_LIMIT=${ADMIT_LIMIT:-600}
NPROC=$(nproc)
PROCS=${PROCS:-$(( NPROC > 13 ? 12 : (NPROC > 3 ? NPROC - 2 : 1) ))}
OUT=${OUT:-${TMPDIR:-/tmp}/tiltaro-rooms-bench}
if [ -z "${BASELINE:-}" ]; then
  for d in "$ROOT/../shared/baselines/enet-relay" "$ROOT/../../shared/baselines/enet-relay"; do
    [ -f "$d/run.sh" ] && BASELINE=$(cd "$d" && pwd) && break
  done
fi
HZ=$(getconf CLK_TCK)
PAGE_KB=$(( $(getconf PAGESIZE) / 1024 ))
mkdir -p "$OUT"
rm -f "$OUT"/ours.tsv "$OUT"/samples_*.txt "$OUT"/load_*.json "$OUT"/server_*.log

# --- the baseline, in this run ---
if [ "${SKIP_BASELINE:-0}" != 1 ]; then
  if [ -z "${BASELINE:-}" ]; then echo "bench: no baseline folder (set BASELINE)" >&2; exit 1; fi
  echo "== baseline: $BASELINE" >&2
  ROOMS="$ROOMS" DURATION=$DURATION WARMUP=$WARMUP RATE=$RATE PROCS=$PROCS AUTO4000=0 \
    OUT="$OUT/baseline" BUILD="$OUT/baseline-build" bash "$BASELINE/run.sh" > "$OUT/baseline.txt"
fi

SPID=""; SAMPLER=""
stop_all() {
  if [ -n "$SAMPLER" ]; then kill "$SAMPLER" 2>/dev/null || true; wait "$SAMPLER" 2>/dev/null || true; fi
  SAMPLER=""
  if [ -n "$SPID" ] && kill -0 "$SPID" 2>/dev/null; then
    kill -TERM "$SPID" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$SPID" 2>/dev/null || break; sleep 0.1; done
    kill -TERM "$SPID" 2>/dev/null || true   # a second signal closes at once
    for _ in $(seq 30); do kill -0 "$SPID" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$SPID" 2>/dev/null || true
  fi
  [ -n "$SPID" ] && { wait "$SPID" 2>/dev/null || true; }
  SPID=""
}
trap stop_all EXIT

# Every 0.25 s: epoch ms, server CPU ticks, server RSS kB (bash builtins only).
sampler() {
  local pid=$1 deadline=$2 st res t
  while kill -0 "$pid" 2>/dev/null; do
    t=${EPOCHREALTIME/./}; t=${t:0:-3}
    [ $(( t / 1000 )) -lt "$deadline" ] || break
    read -r -a st < "/proc/$pid/stat" 2>/dev/null || break
    read -r _ res _ < "/proc/$pid/statm" 2>/dev/null || break
    echo "$t $(( st[13] + st[14] )) $(( res * PAGE_KB ))"
    sleep 0.25
  done
}

# run_one NAME ROOMS RELAYS LIMIT [load flags...]
run_one() {
  local name=$1 R=$2 relays=$3 limit=$4; shift 4
  local tag="${name}_$R"
  local conf="$OUT/$tag.toml"
  printf '[server]\nport = 0\nrelays = %d\ntick_ms = %d\nstats = true\n[rooms]\nmax_rooms_per_relay = %d\n' \
    "$relays" "$TICK_MS" "$limit" > "$conf"
  echo "== $name: rooms=$R relays=$relays limit/relay=$limit tick=${TICK_MS}ms procs=$PROCS $*" >&2
  : > "$OUT/server_$tag.out"
  "$ROOMS_EXE" --config "$conf" > "$OUT/server_$tag.out" 2> "$OUT/server_$tag.log" &
  SPID=$!
  local port=""
  for _ in $(seq 50); do port=$(awk '/listening on port/ {print $NF}' "$OUT/server_$tag.out"); [ -n "$port" ] && break; sleep 0.1; done
  [ -n "$port" ] || { echo "server did not start"; cat "$OUT/server_$tag.log"; exit 1; }
  local budget=$(( 90 + WARMUP + DURATION + 10 ))
  sampler "$SPID" $(( $(date +%s) + budget )) > "$OUT/samples_$tag.txt" &
  SAMPLER=$!
  local rc=0
  timeout "$budget" "$LOAD_EXE" --rooms "$R" --procs "$PROCS" --seconds "$DURATION" --warmup "$WARMUP" \
    --rate "$RATE" --port "$port" "$@" > "$OUT/load_$tag.json" 2> "$OUT/load_$tag.err" || rc=$?
  [ "$rc" -eq 0 ] || echo "load generator exited with $rc" >&2
  local alive=yes
  kill -0 "$SPID" 2>/dev/null || alive=no
  stop_all
  aggregate "$name" "$R" "$relays" "$limit" "$alive" "$tag" >> "$OUT/ours.tsv"
  tail -n 1 "$OUT/ours.tsv" >&2
}

# One TSV row from the load generator's JSON line and the server's CPU and memory samples.
aggregate() {
  local name=$1 R=$2 relays=$3 limit=$4 alive=$5 tag=$6
  awk -v NAME="$name" -v R="$R" -v RELAYS="$relays" -v LIMIT="$limit" -v ALIVE="$alive" -v HZ="$HZ" \
      -v SF="$OUT/samples_$tag.txt" '
  function jnum(s, k,   m) { if (!match(s, "\"" k "\":-?[0-9.]+")) return -1; m = substr(s, RSTART, RLENGTH); sub(/^[^:]*:/, "", m); return m + 0 }
  {
    ws = jnum($0, "window_start_epoch_ms"); we = jnum($0, "window_end_epoch_ms")
    while ((getline l < SF) > 0) { split(l, f, " "); if (f[1] < ws || f[1] > we) continue
      if (!a_t) { a_t = f[1]; a_tk = f[2] } b_t = f[1]; b_tk = f[2]; if (f[3] > rss) rss = f[3] }
    dt = (b_t - a_t) / 1000; cpu = dt > 0 ? (b_tk - a_tk) / HZ / dt * 100 : -1
    printf "%s\t%d\t%d\t%d\t%.0f\t%.0f\t%.3f\t%.3f\t%.0f\t%.1f\t%.0f\t%.0f\t%d\t%d\t%d\t%.3f\t%.3f\t%d\t%d\t%.0f\t%d\t%s\n",
      NAME, R, RELAYS, LIMIT, jnum($0, "relayed_per_s"), jnum($0, "target_relayed_per_s"),
      jnum($0, "rtt_p50_ms"), jnum($0, "rtt_p99_ms"), cpu, rss / 1024, jnum($0, "loadgen_cpu_pct"),
      jnum($0, "loadgen_cpu_pct_max_proc"), jnum($0, "errors"), jnum($0, "ready_rooms"), jnum($0, "refused_rooms"),
      jnum($0, "all_rtt_p50_ms"), jnum($0, "all_rtt_p99_ms"), jnum($0, "vanished"), jnum($0, "partners_told"),
      jnum($0, "left_max_ms"), jnum($0, "garbage_sent"), ALIVE
  }' "$OUT/load_$tag.json"
}

# --- ours: one relay thread, four relay threads, admission at twice the limit, faults ---
# The admission limit is set just above the rooms of a run (it also sizes the relay's peer slots).
for R in $ROOMS; do [ "$R" -le 2000 ] && { run_one one-relay "$R" 1 $(( R + 16 )); sleep 1; }; done
for R in $ROOMS; do [ "$R" -ge 1000 ] && { run_one four-relays "$R" 4 $(( R / 4 + 16 )); sleep 1; }; done
run_one admission $(( 2 * ADMIT_LIMIT )) 1 "$ADMIT_LIMIT"; sleep 1
run_one faults 1000 4 266 --vanish 0.1 --vanish-at 5 --garbage 0.01

# --- table ---
{
  echo "| rooms | service | relayed msgs/s (target) | p50 ms | p99 ms | service CPU % | service RSS MB | loadgen CPU % (max proc) | errors |"
  echo "|---|---|---|---|---|---|---|---|---|"
  for R in $ROOMS; do
    if [ -f "$OUT/baseline/rows.tsv" ]; then
      awk -F'\t' -v R="$R" '$1 == R { printf "| %d | naive relay (baseline) | %d (%d) | %.3f | %.3f | %d | %.1f | %d | %d |\n", $1, $2, $3, $4, $5, $6, $7, $8, $9 }' "$OUT/baseline/rows.tsv"
    fi
    awk -F'\t' -v R="$R" '$2 == R && ($1 == "one-relay" || $1 == "four-relays") {
      printf "| %d | tiltaro-rooms, %d relay thread%s | %d (%d) | %.3f | %.3f | %d | %.1f | %d (%d) | %d |\n",
        $2, $3, ($3 > 1 ? "s" : ""), $5, $6, $7, $8, $9, $10, $11, $12, $13 }' "$OUT/ours.tsv"
  done
  echo
  echo "Admission (one relay thread, twice its limit attempted):"
  echo
  echo "| rooms attempted | limit | rooms admitted | rooms refused (\"The room service is full\") | relayed msgs/s (target for admitted) | p50 ms | p99 ms | service CPU % | errors |"
  echo "|---|---|---|---|---|---|---|---|---|"
  awk -F'\t' '$1 == "admission" { printf "| %d | %d | %d | %d | %d (%d) | %.3f | %.3f | %d | %d |\n", $2, $4, $14, $15, $5, $6, $7, $8, $9, $13 }' "$OUT/ours.tsv"
  echo
  echo "Faults (1000 rooms on four relay threads; 10 % of the clients vanish 5 s into the window, 1 % send garbage):"
  echo
  echo "| rooms | vanished clients | opponents told \"player left\" | slowest \"player left\" ms | garbage datagrams+messages | p99 ms, other rooms | p99 ms, all rooms | service up after |"
  echo "|---|---|---|---|---|---|---|---|"
  awk -F'\t' '$1 == "faults" { printf "| %d | %d | %d | %.0f | %d | %.3f | %.3f | %s |\n", $2, $18, $19, $20, $21, $8, $17, $22 }' "$OUT/ours.tsv"
  echo
  echo "nproc=$NPROC, load processes=$PROCS, ${DURATION}s window after ${WARMUP}s warm-up, ${RATE} Hz, relay tick ${TICK_MS} ms, load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
} | tee "$OUT/table.md"
