#!/usr/bin/env bash
# tiltaro-rooms under R rooms x 2 clients (each a 16-byte call at 60 Hz, target all via server),
# beside the naive ENet relay in the same run: per room count the baseline first, then ours, so
# both meet the same machine. Prints one table; every row is measured here.
#
#   bench/rooms/run-rooms-bench.sh TILTARO_ROOMS ROOMS_LOAD
#   (or: ninja -C build-bench bench_rooms)
#
# Env: ROOMS (default "100 500 1000 2000 4000"), ONE_RELAY ("100 500 1000 1500 2000": the rooms
#      one relay thread is measured at), DURATION (s, 15), WARMUP (s, 3), RATE (60), PROCS (load
#      processes), TICK_MS (the relay's tick, 5), ADMIT_LIMIT (rooms per relay in the admission
#      run, 1000), RUNS ("scale admission faults"), LOAD_FLAGS (more rooms_load flags for our
#      runs), QUIET_CORES / QUIET_WAIT (before each run wait up to QUIET_WAIT s, default 600,
#      until the rest of the machine uses at most QUIET_CORES cores, default 2), OUT (results
#      folder), BASELINE (the naive relay's folder), SKIP_BASELINE=1. Traffic stays on
#      127.0.0.1; every process is bounded in time and stopped by its PID.
set -euo pipefail
ROOMS_EXE=$(realpath "$1")
LOAD_EXE=$(realpath "$2")
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)

ROOMS=${ROOMS:-"100 500 1000 2000 4000"}
ONE_RELAY=${ONE_RELAY:-"100 500 1000 1500 2000"}
DURATION=${DURATION:-15}
WARMUP=${WARMUP:-3}
RATE=${RATE:-60}
TICK_MS=${TICK_MS:-5}
ADMIT_LIMIT=${ADMIT_LIMIT:-1000}
RUNS=${RUNS:-"scale admission faults"}
LOAD_FLAGS=${LOAD_FLAGS:-}
QUIET_CORES=${QUIET_CORES:-2}
QUIET_WAIT=${QUIET_WAIT:-600}
NPROC=$(nproc)
PROCS=${PROCS:-$(( NPROC > 13 ? 12 : (NPROC > 3 ? NPROC - 2 : 1) ))}
OUT=${OUT:-${TMPDIR:-/tmp}/tiltaro-rooms-bench}
if [ -z "${BASELINE:-}" ]; then
  for d in "$ROOT/../shared/baselines/enet-relay" "$ROOT/../../shared/baselines/enet-relay"; do
    [ -f "$d/run.sh" ] && BASELINE=$(cd "$d" && pwd) && break
  done
fi
if [ "${SKIP_BASELINE:-0}" != 1 ] && [ -z "${BASELINE:-}" ]; then echo "bench: no baseline folder (set BASELINE)" >&2; exit 1; fi
HZ=$(getconf CLK_TCK)
PAGE_KB=$(( $(getconf PAGESIZE) / 1024 ))
mkdir -p "$OUT/baseline"
# The service's key pair for this run; the load generator pins its public half.
rm -f "$OUT/service.key"
KEY=$("$ROOMS_EXE" --new-key "$OUT/service.key")
rm -f "$OUT"/ours.tsv "$OUT"/samples_*.txt "$OUT"/load_*.json "$OUT"/server_*.log "$OUT"/machine*.txt "$OUT/baseline/rows.tsv"

now_ms() { local t=${EPOCHREALTIME/./}; echo "${t:0:-3}"; }

# The whole machine's CPU, every 0.25 s: epoch ms, busy jiffies, all jiffies (from /proc/stat).
machine_sampler() {
  local cpu t
  while :; do
    t=$(now_ms)
    read -r -a cpu < /proc/stat
    echo "$t $(( cpu[1] + cpu[2] + cpu[3] + cpu[6] + cpu[7] + cpu[8] )) $(( cpu[1] + cpu[2] + cpu[3] + cpu[4] + cpu[5] + cpu[6] + cpu[7] + cpu[8] ))"
    sleep 0.25
  done
}
machine_sampler > "$OUT/machine_samples.txt" &
MACHINE=$!

# Cores busy on the whole machine between two epoch-ms instants.
machine_cores() {
  awk -v A="$1" -v B="$2" -v N="$NPROC" '$1 >= A && $1 <= B { if (!t0) { t0 = $1; b0 = $2; a0 = $3 } b1 = $2; a1 = $3 }
    END { print (a1 > a0 ? (b1 - b0) / (a1 - a0) * N : -1) }' "$OUT/machine_samples.txt"
}

# Before each run: wait (bounded) until the rest of the machine is quiet; note what it was.
wait_quiet() {
  local tag=$1 waited=0 busy
  while :; do
    sleep 2
    busy=$(machine_cores $(( $(now_ms) - 1500 )) "$(now_ms)")
    awk -v b="$busy" -v q="$QUIET_CORES" 'BEGIN { exit !(b <= q) }' && break
    [ "$waited" -ge "$QUIET_WAIT" ] && break
    [ "$waited" -eq 0 ] && echo "== waiting for a quiet machine ($busy cores busy)" >&2
    waited=$(( waited + 2 ))
  done
  printf '%s: %.1f cores busy before it (waited %d s), load average %s\n' "$tag" "$busy" "$waited" \
    "$(cut -d' ' -f1 /proc/loadavg)" >> "$OUT/machine.txt"
}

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
finish() { stop_all; kill "$MACHINE" 2>/dev/null || true; wait "$MACHINE" 2>/dev/null || true; }
trap finish EXIT

# The naive relay at R rooms (its own script builds and measures it); one baseline row plus the
# machine's other load in its window.
baseline_one() {
  local R=$1
  [ "${SKIP_BASELINE:-0}" = 1 ] && return 0
  wait_quiet "baseline_$R"
  echo "== baseline: rooms=$R ($BASELINE)" >&2
  ROOMS="$R" DURATION=$DURATION WARMUP=$WARMUP RATE=$RATE PROCS=$PROCS AUTO4000=0 \
    OUT="$OUT/baseline/$R" BUILD="$OUT/baseline-build" bash "$BASELINE/run.sh" > "$OUT/baseline/$R.txt"
  local ws we
  ws=$(grep -o '"window_start_epoch_ms":[0-9]*' "$OUT/baseline/$R/load_$R.jsonl" | cut -d: -f2 | sort -n | head -1)
  we=$(grep -o '"window_end_epoch_ms":[0-9]*' "$OUT/baseline/$R/load_$R.jsonl" | cut -d: -f2 | sort -n | tail -1)
  awk -F'\t' -v M="$(machine_cores "$ws" "$we")" '{ print $0 "\t" M }' "$OUT/baseline/$R/rows.tsv" >> "$OUT/baseline/rows.tsv"
}

# Every 0.25 s: epoch ms, server CPU ticks, server RSS kB (bash builtins only).
sampler() {
  local pid=$1 deadline=$2 st res t
  while kill -0 "$pid" 2>/dev/null; do
    t=$(now_ms)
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
  wait_quiet "$tag"
  echo "== $name: rooms=$R relays=$relays limit/relay=$limit tick=${TICK_MS}ms procs=$PROCS $LOAD_FLAGS $*" >&2
  : > "$OUT/server_$tag.out"
  "$ROOMS_EXE" --config "$conf" --key-file "$OUT/service.key" > "$OUT/server_$tag.out" 2> "$OUT/server_$tag.log" &
  SPID=$!
  local port=""
  for _ in $(seq 50); do port=$(awk '/listening on port/ {print $NF}' "$OUT/server_$tag.out"); [ -n "$port" ] && break; sleep 0.1; done
  [ -n "$port" ] || { echo "server did not start"; cat "$OUT/server_$tag.log"; exit 1; }
  local budget=$(( 90 + WARMUP + DURATION + 10 ))
  sampler "$SPID" $(( $(date +%s) + budget )) > "$OUT/samples_$tag.txt" &
  SAMPLER=$!
  local rc=0
  # shellcheck disable=SC2086
  timeout "$budget" "$LOAD_EXE" --rooms "$R" --procs "$PROCS" --seconds "$DURATION" --warmup "$WARMUP" \
    --rate "$RATE" --port "$port" --key "$KEY" $LOAD_FLAGS "$@" > "$OUT/load_$tag.json" 2> "$OUT/load_$tag.err" || rc=$?
  [ "$rc" -eq 0 ] || echo "load generator exited with $rc" >&2
  local alive=yes
  kill -0 "$SPID" 2>/dev/null || alive=no
  stop_all
  aggregate "$name" "$R" "$relays" "$limit" "$alive" "$tag" >> "$OUT/ours.tsv"
  tail -n 1 "$OUT/ours.tsv" >&2
}

# One TSV row from the load generator's JSON line, the server's CPU and memory samples, its stats
# lines (datagrams) and the machine's samples, all over the measuring window.
aggregate() {
  local name=$1 R=$2 relays=$3 limit=$4 alive=$5 tag=$6 ws we
  ws=$(grep -o '"window_start_epoch_ms":[0-9]*' "$OUT/load_$tag.json" | cut -d: -f2)
  we=$(grep -o '"window_end_epoch_ms":[0-9]*' "$OUT/load_$tag.json" | cut -d: -f2)
  TZ=UTC awk -v NAME="$name" -v R="$R" -v RELAYS="$relays" -v LIMIT="$limit" -v ALIVE="$alive" -v HZ="$HZ" \
      -v SF="$OUT/samples_$tag.txt" -v LF="$OUT/server_$tag.log" -v M="$(machine_cores "${ws:-0}" "${we:-0}")" '
  function jnum(s, k,   m) { if (!match(s, "\"" k "\":-?[0-9.]+")) return -1; m = substr(s, RSTART, RLENGTH); sub(/^[^:]*:/, "", m); return m + 0 }
  function kv(s, k,   m) { if (!match(s, " " k "=[0-9.]+")) return 0; m = substr(s, RSTART, RLENGTH); sub(/^[^=]*=/, "", m); return m + 0 }
  {
    ws = jnum($0, "window_start_epoch_ms"); we = jnum($0, "window_end_epoch_ms")
    while ((getline l < SF) > 0) { split(l, f, " "); if (f[1] < ws || f[1] > we) continue
      if (!a_t) { a_t = f[1]; a_tk = f[2] } b_t = f[1]; b_tk = f[2]; if (f[3] > rss) rss = f[3] }
    dt = (b_t - a_t) / 1000; cpu = dt > 0 ? (b_tk - a_tk) / HZ / dt * 100 : -1
    # stats lines: "2026-01-02T03:04:05Z info stats ..." for the second before the stamp
    while ((getline l < LF) > 0) { if (l !~ / stats rooms=/) continue
      st = substr(l, 1, 19); gsub(/[-T:]/, " ", st); e = mktime(st) * 1000
      if (e - 1000 < ws || e > we) continue
      n++; din += kv(l, "dgrams_in"); dout += kv(l, "dgrams_out") }
    copies = jnum($0, "relayed_per_s")
    per = (n > 0 && copies > 0) ? (din + dout) / n / copies : -1
    other = M >= 0 ? M - cpu / 100 - jnum($0, "loadgen_cpu_pct") / 100 : -1
    printf "%s\t%d\t%d\t%d\t%.0f\t%.0f\t%.3f\t%.3f\t%.0f\t%.1f\t%.0f\t%.0f\t%d\t%d\t%d\t%.3f\t%.3f\t%d\t%d\t%.0f\t%d\t%s\t%.2f\t%.1f\t%.1f\n",
      NAME, R, RELAYS, LIMIT, copies, jnum($0, "target_relayed_per_s"),
      jnum($0, "rtt_p50_ms"), jnum($0, "rtt_p99_ms"), cpu, rss / 1024, jnum($0, "loadgen_cpu_pct"),
      jnum($0, "loadgen_cpu_pct_max_proc"), jnum($0, "errors"), jnum($0, "ready_rooms"), jnum($0, "refused_rooms"),
      jnum($0, "all_rtt_p50_ms"), jnum($0, "all_rtt_p99_ms"), jnum($0, "vanished"), jnum($0, "partners_told"),
      jnum($0, "left_max_ms"), jnum($0, "garbage_sent"), ALIVE, per, other, jnum($0, "loadgen_dgrams_out_per_client_s")
  }' "$OUT/load_$tag.json"
}

# --- scale: per room count the baseline, then ours on one and on four relay threads ---
# The admission limit is set just above the rooms of a run (it also sizes the relay's peer slots).
if [[ " $RUNS " == *" scale "* ]]; then
  for R in $(printf '%s\n' $ROOMS $ONE_RELAY | sort -n | uniq); do
    [[ " $ROOMS " == *" $R "* ]] && { baseline_one "$R"; sleep 1; }
    [[ " $ONE_RELAY " == *" $R "* ]] && { run_one one-relay "$R" 1 $(( R + 16 )); sleep 1; }
    [[ " $ROOMS " == *" $R "* ]] && [ "$R" -ge 1000 ] && { run_one four-relays "$R" 4 $(( R / 4 + 16 )); sleep 1; }
  done
fi
[[ " $RUNS " == *" admission "* ]] && { run_one admission $(( 2 * ADMIT_LIMIT )) 1 "$ADMIT_LIMIT"; sleep 1; }
[[ " $RUNS " == *" faults "* ]] && run_one faults 1000 4 266 --vanish 0.1 --vanish-at 5 --garbage 0.01

# --- table ---
{
  echo "| rooms | service | relayed msgs/s (target) | p50 ms | p99 ms | service CPU % | service RSS MB | datagrams per relayed copy | loadgen CPU % (max proc) | rest of the machine, cores | errors |"
  echo "|---|---|---|---|---|---|---|---|---|---|---|"
  for R in $(printf '%s\n' $ROOMS $ONE_RELAY | sort -n | uniq); do
    if [ -f "$OUT/baseline/rows.tsv" ]; then
      awk -F'\t' -v R="$R" '$1 == R { m = $38 >= 0 ? $38 - $6 / 100 - $8 / 100 : -1
        printf "| %d | naive relay (baseline) | %d (%d) | %.3f | %.3f | %d | %.1f | %.2f | %d (%d) | %.1f | %d |\n",
          $1, $2, $3, $4, $5, $6, $7, ($2 > 0 ? ($18 + $19) / $2 : -1), $8, $34, m, $9 }' "$OUT/baseline/rows.tsv"
    fi
    awk -F'\t' -v R="$R" '$2 == R && ($1 == "one-relay" || $1 == "four-relays") {
      printf "| %d | tiltaro-rooms, %d relay thread%s | %d (%d) | %.3f | %.3f | %d | %.1f | %.2f | %d (%d) | %.1f | %d |\n",
        $2, $3, ($3 > 1 ? "s" : ""), $5, $6, $7, $8, $9, $10, $23, $11, $12, $24, $13 }' "$OUT/ours.tsv"
  done
  echo
  echo "Admission (one relay thread, twice its limit attempted):"
  echo
  echo "| rooms attempted | limit | rooms admitted | rooms refused (\"The room service is full\") | relayed msgs/s (target for admitted) | p50 ms | p99 ms | service CPU % | rest of the machine, cores | errors |"
  echo "|---|---|---|---|---|---|---|---|---|---|"
  awk -F'\t' '$1 == "admission" { printf "| %d | %d | %d | %d | %d (%d) | %.3f | %.3f | %d | %.1f | %d |\n", $2, $4, $14, $15, $5, $6, $7, $8, $9, $24, $13 }' "$OUT/ours.tsv"
  echo
  echo "Faults (1000 rooms on four relay threads; 10 % of the clients vanish 5 s into the window, 1 % send garbage):"
  echo
  echo "| rooms | vanished clients | opponents told \"player left\" | slowest \"player left\" ms | garbage datagrams+messages | p99 ms, other rooms | p99 ms, all rooms | service up after |"
  echo "|---|---|---|---|---|---|---|---|"
  awk -F'\t' '$1 == "faults" { printf "| %d | %d | %d | %.0f | %d | %.3f | %.3f | %s |\n", $2, $18, $19, $20, $21, $8, $17, $22 }' "$OUT/ours.tsv"
  echo
  echo "Load generator datagrams out per client and second (ours): $(awk -F'\t' '{ printf "%s%s %d: %.0f", (NR > 1 ? "; " : ""), $1, $2, $25 }' "$OUT/ours.tsv")"
  echo
  echo "Machine before each run: $(tr '\n' ';' < "$OUT/machine.txt" | sed 's/;$//; s/;/; /g')"
  echo
  echo "nproc=$NPROC, load processes=$PROCS, ${DURATION}s window after ${WARMUP}s warm-up, ${RATE} Hz, relay tick ${TICK_MS} ms, rooms_load flags: ${LOAD_FLAGS:-defaults}, load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
} | tee "$OUT/table.md"
