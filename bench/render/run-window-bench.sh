#!/usr/bin/env bash
# The game's window under Xvfb at 60 frames a second, with each renderer and at two sizes: frames per
# second, CPU cores, CPU per frame and resident memory by kind, one JSON object per run.
#   bench/render/run-window-bench.sh [path/to/window_bench] [seconds]
# Use a Release build. Xvfb has no GPU, so "gpu" is Mesa's llvmpipe here.
set -euo pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
EXE=${1:-$HERE/../../build-bench/bench/render/window_bench}
SECONDS_EACH=${2:-10}
command -v Xvfb >/dev/null || { echo "bench: Xvfb is missing (scripts/setup.sh installs it)" >&2; exit 1; }
[ -x "$EXE" ] || { echo "bench: no window_bench at $EXE (build a Release first)" >&2; exit 1; }

DISPLAY_NUMBER=$((90 + RANDOM % 9))
Xvfb ":$DISPLAY_NUMBER" -screen 0 1200x2000x24 -nolisten tcp >/dev/null 2>&1 &
XVFB=$!
trap 'kill $XVFB 2>/dev/null || true; wait $XVFB 2>/dev/null || true' EXIT
sleep 1

for renderer in software gpu; do
  for size in 450x800 900x1600; do
    DISPLAY=":$DISPLAY_NUMBER" SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null \
      "$EXE" --renderer "$renderer" --size "$size" --seconds "$SECONDS_EACH" 2>/dev/null
  done
done
