#!/usr/bin/env bash
# Sets up, builds and runs every test, headless, in two lanes, both with warnings as errors:
#   sanitize  the whole tree with address and undefined-behaviour sanitizers (preset "sanitize")
#   tsan      the two services and their tests with the thread sanitizer (preset "tsan")
# A throw-away PostgreSQL is started on a loopback port for the web service's storage tests.
#   scripts/test.sh [--no-tsan | --tsan-only] [ctest arguments...]
# Env: TILTARO_TEST_BUILD (build-test), TILTARO_TSAN_BUILD (build-tsan), TILTARO_JOBS (nproc).
set -euo pipefail
cd "$(dirname "$0")/.."

LANES="sanitize tsan"
case "${1:-}" in
  --no-tsan) LANES="sanitize"; shift ;;
  --tsan-only) LANES="tsan"; shift ;;
esac

scripts/setup.sh

BUILD=${TILTARO_TEST_BUILD:-build-test}
TSAN_BUILD=${TILTARO_TSAN_BUILD:-build-tsan}
JOBS=${TILTARO_JOBS:-$(nproc)}
TSAN_REPORTS="$PWD/$TSAN_BUILD/tsan-reports"

# Each step's wall time, printed at the end: CI's budget is shared by every lane.
TIMES=()
timed() {
  local name=$1 start=$SECONDS rc=0
  shift
  "$@" || rc=$?
  TIMES+=("$name $((SECONDS - start)) s")
  return $rc
}

for lane in $LANES; do
  case $lane in
    sanitize)
      cmake --preset sanitize -B "$BUILD"
      timed "sanitize build" ninja -C "$BUILD" -j "$JOBS"
      # The browser build, for the browser tests (tests/web) that run against this build's services.
      TILTARO_WEB_HOST_BUILD=$BUILD TILTARO_JOBS=$JOBS timed "browser build" scripts/build-web.sh
      ;;
    tsan)
      cmake --preset tsan -B "$TSAN_BUILD"
      timed "tsan build" ninja -C "$TSAN_BUILD" -j "$JOBS" service_tests
      ;;
  esac
done

# No display and no sound device: SDL and OpenAL use their dummy back ends.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

PG_STARTED=0
if [ -x scripts/pg-test-server.sh ]; then
  if PG_CONNINFO=$(scripts/pg-test-server.sh start); then
    export TILTARO_TEST_PG="$PG_CONNINFO"
    PG_STARTED=1
  else
    echo "test: could not start the test PostgreSQL" >&2
    exit 1
  fi
fi
cleanup() { if [ "$PG_STARTED" = 1 ]; then scripts/pg-test-server.sh stop || true; fi; }
trap cleanup EXIT

status=0
for lane in $LANES; do
  case $lane in
    sanitize)
      timed "sanitize tests" ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS" --timeout 600 "$@" ||
        status=1
      ;;
    tsan)
      # Reports go to files, so a race inside a service's child process fails the lane even
      # when the test that started it passes.
      rm -rf "$TSAN_REPORTS" && mkdir -p "$TSAN_REPORTS"
      TSAN_OPTIONS="second_deadlock_stack=1:log_path=$TSAN_REPORTS/report" timed "tsan tests" \
        ctest --test-dir "$TSAN_BUILD" -L '^service$' --output-on-failure -j "$JOBS" --timeout 600 "$@" ||
        status=1
      if [ -n "$(ls -A "$TSAN_REPORTS")" ]; then
        echo "test: the thread sanitizer reported (files in $TSAN_REPORTS):" >&2
        cat "$TSAN_REPORTS"/* >&2
        status=1
      fi
      ;;
  esac
done
echo "test: wall times: $(printf '%s; ' "${TIMES[@]}")"
exit $status
