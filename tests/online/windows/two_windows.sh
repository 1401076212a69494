#!/usr/bin/env bash
# Two real game windows on one X display (Xvfb) meet through the menu's friend play and play a
# match driven by scripted mouse input: the host flicks the coin into the guest's goal once, then
# both let the clock run out. Pictures of each window mid-match and at the end go to OUT.
#   tests/online/windows/two_windows.sh BUILD_DIR OUT_DIR
# Needs Xvfb and xdotool (not part of the test suite: it runs in real time, about two minutes).
set -euo pipefail
BUILD=$(realpath "${1:?build folder}")
OUT=$(mkdir -p "${2:?picture folder}" && realpath "$2")
HERE=$(dirname "$(realpath "$0")")
WORK=$(mktemp -d)
DISPLAY_NO=${DISPLAY_NO:-97}
export DISPLAY=:$DISPLAY_NO SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0
PIDS=()
cleanup() {
    for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
    mkdir -p "$OUT/logs" && cp "$WORK"/*.log "$OUT/logs/" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

Xvfb ":$DISPLAY_NO" -screen 0 1000x840x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 & PIDS+=($!)
sleep 1
PORT=$(python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
"$BUILD/server/rooms/tiltaro-rooms" --listen 127.0.0.1 --port "$PORT" >"$WORK/rooms.log" 2>&1 & PIDS+=($!)
printf 'room_service = "127.0.0.1:%s"\n' "$PORT" >"$WORK/settings.toml"

start_window() {  # name
    mkdir -p "$WORK/$1"
    XDG_DATA_HOME="$WORK/$1" "$BUILD/app/tiltaro" --settings "$WORK/settings.toml" --renderer software \
        >"$WORK/$1.log" 2>&1 & PIDS+=($!)
}
# The newest game window: the one not in the list given.
new_window() {  # known windows...
    local w
    for _ in $(seq 100); do
        for w in $(xdotool search --onlyvisible --name Tiltaro 2>/dev/null); do
            [[ " $* " == *" $w "* ]] || { echo "$w"; return; }
        done
        sleep 0.1
    done
    return 1
}
shot() {  # window picture-name
    xwd -silent -id "$1" -out "$WORK/shot.xwd"
    python3 "$HERE/xwd2png.py" "$WORK/shot.xwd" "$OUT/$2.png"
    echo "picture $OUT/$2.png"
}
click() {  # window x y
    xdotool mousemove --window "$1" "$2" "$3" sleep 0.1 click 1 sleep 0.3
}
# A flick from one window pixel to another, in small steps like a finger.
flick() {  # window x0 y0 x1 y1
    local w=$1 x0=$2 y0=$3 x1=$4 y1=$5 i
    xdotool mousemove --window "$w" "$x0" "$y0" sleep 0.05 mousedown 1
    for i in 1 2 3 4 5 6 7 8; do
        xdotool mousemove --window "$w" $((x0 + (x1 - x0) * i / 8)) $((y0 + (y1 - y0) * i / 8)) sleep 0.02
    done
    xdotool mouseup 1
}

# Side by side, so that neither covers the other (the dumps read the screen).
start_window host
HOST=$(new_window)
xdotool windowmove "$HOST" 20 20 sleep 0.5
start_window guest
GUEST=$(new_window "$HOST")
xdotool windowmove "$GUEST" 530 20 sleep 0.5
sleep 5   # splash and the guest screen

# The window is 450 x 800: half the 900 x 1600 reference.
click "$HOST" 225 638      # GOT IT! on the first start's how-to-play
click "$GUEST" 225 638
click "$HOST" 225 485      # PLAY WITH A FRIEND
click "$HOST" 225 385      # HOST
sleep 1
grep -q 'Hosting a friend match' "$WORK/host.log" || { shot "$HOST" debug-host; shot "$GUEST" debug-guest; exit 1; }
CODE=$(sed -n 's/.*Hosting a friend match with the code \(.*\)\.$/\1/p' "$WORK/host.log")
echo "host code $CODE"
click "$GUEST" 225 485     # PLAY WITH A FRIEND
click "$GUEST" 225 577     # the code field
xdotool windowfocus --sync "$GUEST" type --delay 80 "$CODE"
click "$GUEST" 225 650     # JOIN
sleep 4   # both in the room; the opening zoom runs 2 seconds

# The host shoots first from its kick-off spot, world (0, -3): window (225, 591) under the camera at
# y 0.404 with a half-height of 7.125. A long drag toward world (0.69, 4.29), window (264, 182),
# flicks the coin at full speed past the keeper's right into the top goal.
flick "$HOST" 225 591 264 182
sleep 0.9
shot "$HOST" 1-host-mid-match
shot "$GUEST" 2-guest-mid-match
sleep 125  # the rest of the 110-second clock, then the end screens
shot "$HOST" 3-host-end
shot "$GUEST" 4-guest-end
# The guest offers a rematch; the host is asked to accept or decline.
click "$GUEST" 225 485
sleep 1
shot "$HOST" 5-host-rematch-offer
grep -h 'room opened\|room closed' "$WORK/rooms.log" || true
