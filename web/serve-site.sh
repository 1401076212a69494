#!/usr/bin/env bash
# Serves the browser build with nginx in the foreground:
#   web/serve-site.sh SITE_DIR RUN_DIR LISTEN WEB_ADDRESS ROOM_SERVICE [ROOM_SERVICE_KEY]
# LISTEN is address:port for nginx, WEB_ADDRESS the host:port of tiltaro-web, ROOM_SERVICE the
# host:port of tiltaro-rooms' WebSocket listener as the player's browser reaches it and
# ROOM_SERVICE_KEY its public key, which the game pins. RUN_DIR gets the configuration, the logs
# and the page's settings file.
set -euo pipefail
SITE=$(cd "$1" && pwd)
RUN=$2
LISTEN=$3
WEB=$4
ROOMS=$5
ROOMS_KEY=${6:-}
HERE=$(cd "$(dirname "$0")" && pwd)

[ -f "$SITE/index.html" ] || { echo "serve-site: no index.html in $SITE (run scripts/build-web.sh)" >&2; exit 1; }
mkdir -p "$RUN"
RUN=$(cd "$RUN" && pwd)
load="" static="" user=""
# Started by root, nginx would hand its workers to an unprivileged user who cannot read a site
# under root's home; this is a local server of the developer's files, so they stay root.
if [ "$(id -u)" -eq 0 ]; then user="user root root;"; fi
if [ -f /usr/lib/nginx/modules/ngx_http_brotli_static_module.so ]; then
  load="load_module /usr/lib/nginx/modules/ngx_http_brotli_static_module.so;"
  static="brotli_static on;"
fi
sed -e "s|@RUN@|$RUN|g" -e "s|@SITE@|$SITE|g" -e "s|@LISTEN@|$LISTEN|g" -e "s|@WEB@|$WEB|g" \
  -e "s|@BASE_PATH@|/backend2/|g" -e "s|@LOAD_BROTLI@|$load|" -e "s|@BROTLI_STATIC@|$static|" -e "s|@USER@|$user|" \
  "$HERE/nginx/site.conf.in" >"$RUN/nginx.conf"
printf 'room_service = "%s"\nroom_service_key = "%s"\n' "$ROOMS" "$ROOMS_KEY" >"$RUN/settings.toml"
exec nginx -e "$RUN/error.log" -p "$RUN" -c "$RUN/nginx.conf"
