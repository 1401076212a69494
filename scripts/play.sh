#!/usr/bin/env bash
# Sets up, builds and runs the game with its local web service and room service on loopback.
set -euo pipefail
cd "$(dirname "$0")/.."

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
TILTARO_WEB_ROOM_PROOF_KEY=$ROOM_PROOF_KEY TILTARO_WEB_SERVICE_TOKEN=$SERVICE_TOKEN "$BUILD"/server/web/tiltaro-web --listen 127.0.0.1 --port 8081 \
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
  --key-file "$DATA/rooms.key" --listen 127.0.0.1 --port 5056 >"$DATA/rooms.log" 2>&1 &
ROOMS_PID=$!
trap 'kill $WEB_PID $ROOMS_PID 2>/dev/null || true' EXIT

"$BUILD"/app/tiltaro "$@"
