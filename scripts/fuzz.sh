#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ with clang (address and undefined-behaviour
# sanitizers; leaks are reported too) and runs each over its seed corpus. Not part of CI.
#   scripts/fuzz.sh [HARNESS...]     default: all of form settings records preferences wire filter relay
# Env: FUZZ_RUNS (10000000 inputs per harness, over all jobs), FUZZ_JOBS (4 processes at once),
#      FUZZ_BUILD (build-fuzz: binaries, logs and the grown corpora), FUZZ_MAX_LEN (4096 bytes).
# Seeds live in fuzz/corpus/<harness>/ and are only read; new inputs go to
# $FUZZ_BUILD/corpus/<harness>/. A crash, leak or sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

RUNS=${FUZZ_RUNS:-10000000}
JOBS=${FUZZ_JOBS:-4}
OUT=${FUZZ_BUILD:-build-fuzz}
MAX_LEN=${FUZZ_MAX_LEN:-4096}
CXX=${FUZZ_CXX:-clang++}
HARNESSES=("$@")
[ ${#HARNESSES[@]} -gt 0 ] || HARNESSES=(form settings records preferences wire filter relay)

command -v "$CXX" >/dev/null || { echo "fuzz: $CXX is missing (apt-get install clang)" >&2; exit 1; }
mkdir -p "$OUT"

FLAGS=(-std=c++20 -O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined
       -fno-sanitize-recover=undefined -I. -Iserver/web)

sources() {
  case "$1" in
    form) echo fuzz/form_fuzz.cpp server/web/Form.cpp ;;
    settings) echo fuzz/settings_fuzz.cpp server/web/Settings.cpp server/web/Validation.cpp ;;
    records) echo fuzz/records_fuzz.cpp backend/Records.cpp ;;
    preferences) echo fuzz/preferences_fuzz.cpp platform/storage/FilePreferences.cpp platform/storage/AtomicFile.cpp \
      platform/storage/DataDir.cpp platform/storage/PreferenceValues.cpp platform/engine/Log.cpp ;;
    # --- room service harnesses: wire codec, lobby filter parser, relay rules ---
    wire) echo fuzz/wire_codec_fuzz.cpp protocol/wire/*.cpp ;;
    filter) echo fuzz/lobby_filter_fuzz.cpp server/rooms/core/LobbyFilter.cpp ;;
    relay) echo fuzz/relay_fuzz.cpp server/rooms/core/*.cpp protocol/wire/*.cpp ;;
    # --- end of the room service harnesses ---
    *) echo "fuzz: unknown harness $1" >&2; exit 2 ;;
  esac
}

libraries() {
  case "$1" in
    settings) pkg-config --cflags --libs tomlplusplus libsodium ;;
    *) ;;
  esac
}

status=0
for h in "${HARNESSES[@]}"; do
  echo "fuzz: building $h"
  # shellcheck disable=SC2046
  "$CXX" "${FLAGS[@]}" $(sources "$h") $(libraries "$h") -o "$OUT/${h}_fuzz"
  mkdir -p "$OUT/corpus/$h" "$OUT/logs/$h"
  rm -f "$OUT/logs/$h"/fuzz-*.log
  per_job=$(( (RUNS + JOBS - 1) / JOBS ))
  echo "fuzz: running $h, $JOBS jobs x $per_job inputs"
  start=$(date +%s)
  (cd "$OUT/logs/$h" && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "../../${h}_fuzz" -jobs="$JOBS" -workers="$JOBS" -runs="$per_job" -max_len="$MAX_LEN" -print_final_stats=1 \
    "../../corpus/$h" "$OLDPWD/fuzz/corpus/$h" >/dev/null 2>&1) || true
  ran=0 bad=0
  for log in "$OUT/logs/$h"/fuzz-*.log; do
    n=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    ran=$((ran + ${n:-0}))
    if grep -qE "ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|SUMMARY: " "$log"; then
      bad=1
      echo "fuzz: $h found a problem, see $log" >&2
      grep -m5 -E "ERROR:|runtime error:|SUMMARY:" "$log" >&2 || true
    fi
  done
  echo "fuzz: $h ran $ran inputs in $(( $(date +%s) - start )) s, $(ls "$OUT/corpus/$h" | wc -l) in its corpus"
  if [ "$bad" -ne 0 ] || [ "$ran" -lt "$RUNS" ]; then status=1; fi
done
exit $status
