#!/usr/bin/env bash
# Sets up, builds (with address and undefined-behaviour sanitizers) and runs every test, headless.
# A throw-away PostgreSQL is started on a loopback port for the web service's storage tests.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

BUILD=${TILTARO_TEST_BUILD:-build-test}
JOBS=${TILTARO_JOBS:-$(nproc)}
cmake -G Ninja -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTILTARO_SANITIZE=ON -DTILTARO_BENCH=OFF
ninja -C "$BUILD" -j "$JOBS"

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

ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS" --timeout 600
