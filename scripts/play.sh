#!/usr/bin/env bash
# Sets up, builds and runs the game with its local web service and room service on loopback.
#   scripts/play.sh [tiltaro options]       the game in a window
#   scripts/play.sh --web [--bind ADDRESS]  the browser build, served for phones (nginx on port
#                                            8080); loopback unless an address is given on purpose
set -euo pipefail
cd "$(dirname "$0")/.."

WEB=0
BIND=127.0.0.1
if [ "${1:-}" = "--web" ]; then
  WEB=1
  shift
  while [ $# -gt 0 ]; do
    case $1 in
      --bind) BIND=${2:?--bind needs an address}; shift 2 ;;
      *) echo "usage: scripts/play.sh --web [--bind ADDRESS]" >&2; exit 2 ;;
    esac
  done
fi

scripts/setup.sh

BUILD=${TILTARO_BUILD:-build}
cmake -G Ninja -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTILTARO_TESTS=OFF -DTILTARO_BENCH=OFF
ninja -C "$BUILD"

DATA=${XDG_DATA_HOME:-$HOME/.local/share}/tiltaro
mkdir -p "$DATA/outbox"
# The room service files match tickets with the web service, under a token of this run's own.
SERVICE_TOKEN=$(head -c 24 /dev/urandom | base64 | tr '+/' '-_')
# The web service signs the account proofs the room service checks, with a key of this run's own.
ROOM_PROOF_KEY=$("$BUILD"/server/web/tiltaro-web admin new-room-proof-key)
ROOM_PROOF_PUBLIC=$(TILTARO_WEB_ROOM_PROOF_KEY=$ROOM_PROOF_KEY "$BUILD"/server/web/tiltaro-web admin room-proof-public-key)
printf '[web]\nurl = "http://127.0.0.1:8081/service/v1/"\nproof_key = "%s"\n' "$ROOM_PROOF_PUBLIC" >"$DATA/rooms.toml"
# The browser build's nginx passes the player's address on; the web service believes only it.
printf '[server]\ntrusted_proxies = ["127.0.0.1"]\n' >"$DATA/web.toml"
TILTARO_WEB_ROOM_PROOF_KEY=$ROOM_PROOF_KEY TILTARO_WEB_SERVICE_TOKEN=$SERVICE_TOKEN \
  "$BUILD"/server/web/tiltaro-web --config "$DATA/web.toml" --listen 127.0.0.1 --port 8081 \
  --sqlite "$DATA/web.db" --outbox "$DATA/outbox" >"$DATA/web.log" 2>&1 &
WEB_PID=$!
# The room service's key pair is made once; the game pins its public half in its settings.
if [ ! -f "$DATA/rooms.key" ]; then "$BUILD"/server/rooms/tiltaro-rooms --new-key "$DATA/rooms.key" >/dev/null; fi
ROOMS_KEY=$("$BUILD"/server/rooms/tiltaro-rooms --public-key "$DATA/rooms.key")
SETTINGS=${XDG_CONFIG_HOME:-$HOME/.config}/tiltaro/settings.toml
mkdir -p "$(dirname "$SETTINGS")"
touch "$SETTINGS"
# At the top, where it stays outside any table of the file.
{ printf 'room_service_key = "%s"\n' "$ROOMS_KEY"; grep -v '^room_service_key *=' "$SETTINGS" || true; } >"$SETTINGS.new"
mv "$SETTINGS.new" "$SETTINGS"
TILTARO_ROOMS_SERVICE_TOKEN=$SERVICE_TOKEN "$BUILD"/server/rooms/tiltaro-rooms --config "$DATA/rooms.toml" \
  --key-file "$DATA/rooms.key" --listen "$BIND" --port 5056 >"$DATA/rooms.log" 2>&1 &
ROOMS_PID=$!
trap 'kill $WEB_PID $ROOMS_PID 2>/dev/null || true' EXIT

if [ "$WEB" = 0 ]; then
  "$BUILD"/app/tiltaro "$@"
  exit
fi

TILTARO_WEB_HOST_BUILD=$BUILD scripts/build-web.sh
# The address a phone uses: the one bound, or this machine's first one when bound to all.
HOST=$BIND
if [ "$BIND" = 0.0.0.0 ]; then HOST=$(hostname -I | awk '{print $1}'); fi
web/serve-site.sh build-web/site "$DATA/site" "$BIND:8080" 127.0.0.1:8081 "$HOST:5056" "$ROOMS_KEY" \
  >"$DATA/site.log" 2>&1 &
SITE_PID=$!
trap 'kill $WEB_PID $ROOMS_PID $SITE_PID 2>/dev/null || true' EXIT
# Ctrl-C or a kill ends the script through its exit trap, so the services stop with it.
trap 'exit 130' INT TERM
sleep 1
kill -0 "$SITE_PID" 2>/dev/null || { cat "$DATA/site.log" "$DATA/site/error.log" 2>/dev/null; exit 1; }
echo
echo "Tiltaro in a browser: http://$HOST:8080/"
if [ "$BIND" = 127.0.0.1 ]; then
  echo "  (loopback: this machine only; --bind ADDRESS offers it to phones on that network)"
else
  echo "  Open it on a phone on the same network. Ctrl-C stops the services."
fi
wait "$SITE_PID"
