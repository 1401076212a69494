#!/usr/bin/env bash
# Writes the nginx configuration for tiltaro-web from a settings file: the http part, or with
# --stream the TCP front that caps each client's connections.
#   deploy/render-nginx-conf.sh SETTINGS.env > /etc/nginx/conf.d/tiltaro-web.conf
#   deploy/render-nginx-conf.sh --stream SETTINGS.env > /etc/nginx/tiltaro-web-stream.conf
# Values may also come from the environment (they win over the file).
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
TEMPLATE=$HERE/nginx/tiltaro-web.conf.in
if [ "${1:-}" = --stream ]; then TEMPLATE=$HERE/nginx/tiltaro-web-stream.conf.in; shift; fi
SETTINGS=${1:-$HERE/nginx/tiltaro-web.env}
KEYS=(LISTEN INNER_SOCKET SERVER_NAME TLS_CERTIFICATE TLS_CERTIFICATE_KEY UPSTREAMS PROXY_BIND
      BASE_PATH CLIENT_HEADER_TIMEOUT CLIENT_BODY_TIMEOUT KEEPALIVE_TIMEOUT CONNECTIONS_PER_CLIENT)
declare -A value
while IFS='=' read -r key rest; do
  [[ "$key" =~ ^[A-Z_]+$ ]] && value[$key]=$rest
done <"$SETTINGS"
for key in "${KEYS[@]}"; do
  if [ -n "${!key:-}" ]; then value[$key]=${!key}; fi
  [ -n "${value[$key]:-}" ] || { echo "render-nginx-conf: $key is not set" >&2; exit 2; }
  # One nginx word each (UPSTREAMS: words of host:port): no quotes, braces or semicolons.
  case "${value[$key]}" in
    *[\;\{\}\"\'\$\\#]* | *$'\n'*) echo "render-nginx-conf: bad value for $key" >&2; exit 2 ;;
  esac
done
upstreams=""
for node in ${value[UPSTREAMS]}; do upstreams+="    server $node max_fails=1 fail_timeout=5s;"$'\n'; done
conf=$(cat "$TEMPLATE")
conf=${conf//@UPSTREAMS@/${upstreams%$'\n'}}
for key in "${KEYS[@]}"; do conf=${conf//@$key@/${value[$key]}}; done
printf '%s\n' "$conf"
