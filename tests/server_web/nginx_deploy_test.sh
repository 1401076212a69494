#!/usr/bin/env bash
# nginx with deploy/'s configuration in front of a tiltaro-web child process on loopback:
# TLS with the configured certificate, the client's own address forwarded for the service's
# per-client limits (a forged X-Real-IP is not), the room service's path kept private, nginx's
# own deadline for a slow client, and its cap on a client's connections, finished or not.
#   tests/server_web/nginx_deploy_test.sh path/to/tiltaro-web
set -euo pipefail
EXE=$1
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
for tool in nginx openssl curl python3; do
  command -v "$tool" >/dev/null || { echo "nginx_deploy_test: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done
WORK=$(mktemp -d /tmp/tiltaro-nginx-test.XXXXXX)
chmod 755 "$WORK"
PIDS=()
cleanup() {
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${PIDS[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; echo "--- service log" >&2; tail -20 "$WORK/web.log" >&2 || true; exit 1; }
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=localhost -addext "subjectAltName=DNS:localhost" \
  -keyout "$WORK/key.pem" -out "$WORK/cert.pem" 2>/dev/null

cat >"$WORK/web.toml" <<CONF
[server]
port = 0
trusted_proxies = ["127.0.0.2"]
service_token = "deploy-test-service-token-0123456789ab"
[database]
sqlite = "$WORK/web.db"
[mail]
outbox = "$WORK/outbox"
[hash]
opslimit = 1
memlimit = 8192
[limits]
login_failures_before_lock = 3
CONF
"$EXE" --config "$WORK/web.toml" >"$WORK/web.out" 2>"$WORK/web.log" &
PIDS+=($!)
for _ in $(seq 100); do grep -q "listening on port" "$WORK/web.out" 2>/dev/null && break; sleep 0.05; done
WEB_PORT=$(sed -n 's/.*listening on port \([0-9]*\).*/\1/p' "$WORK/web.out")
[ -n "$WEB_PORT" ] || fail "tiltaro-web did not start"

PORT=$(free_port)
mkdir -p "$WORK/nginx"
export LISTEN=127.0.0.1:$PORT INNER_SOCKET=$WORK/nginx/inner.sock SERVER_NAME=localhost \
  TLS_CERTIFICATE=$WORK/cert.pem TLS_CERTIFICATE_KEY=$WORK/key.pem UPSTREAMS=127.0.0.1:$WEB_PORT \
  PROXY_BIND=127.0.0.2 CLIENT_HEADER_TIMEOUT=1s CONNECTIONS_PER_CLIENT=16
"$ROOT/deploy/render-nginx-conf.sh" "$ROOT/deploy/nginx/tiltaro-web.env" >"$WORK/nginx/tiltaro-web.conf"
"$ROOT/deploy/render-nginx-conf.sh" --stream "$ROOT/deploy/nginx/tiltaro-web.env" >"$WORK/nginx/tiltaro-web-stream.conf"
cat >"$WORK/nginx/nginx.conf" <<CONF
load_module /usr/lib/nginx/modules/ngx_stream_module.so;
worker_processes 1;
daemon off;
pid $WORK/nginx/nginx.pid;
error_log $WORK/nginx/error.log warn;
events { worker_connections 1024; }
include $WORK/nginx/tiltaro-web-stream.conf;
http {
  access_log $WORK/nginx/access.log;
  client_body_temp_path $WORK/nginx/body;
  proxy_temp_path $WORK/nginx/proxy;
  fastcgi_temp_path $WORK/nginx/fastcgi;
  uwsgi_temp_path $WORK/nginx/uwsgi;
  scgi_temp_path $WORK/nginx/scgi;
  include $WORK/nginx/tiltaro-web.conf;
}
CONF
nginx -t -p "$WORK/nginx" -c "$WORK/nginx/nginx.conf" 2>"$WORK/nginx/test.log" || { cat "$WORK/nginx/test.log" >&2; fail "nginx refused the configuration"; }
nginx -p "$WORK/nginx" -c "$WORK/nginx/nginx.conf" 2>>"$WORK/nginx/error.log" &
PIDS+=($!)
URL=https://localhost:$PORT
CURL=(curl -s --cacert "$WORK/cert.pem" --resolve "localhost:$PORT:127.0.0.1")
for _ in $(seq 100); do "${CURL[@]}" -o /dev/null "$URL/" && break; sleep 0.05; done

T=TK-00000000000-0
status=$("${CURL[@]}" -o "$WORK/r" -w '%{http_code}' --data "token=$T" "$URL/backend2/getsystemvars.php")
[ "$status" = 200 ] && grep -q '"botpercentage"' "$WORK/r" || fail "getsystemvars.php over TLS: $status $(cat "$WORK/r")"
"${CURL[@]}" --data "username=Alice&password=secret1&email=alice%40example.org&country=Turkey&token=$T" \
  "$URL/backend2/register.php" | grep -q '"status":"1"' || fail "register.php"

# Wrong passwords from this address, each claiming to come from elsewhere: the claim is not
# believed, so this address waits ...
for i in 1 2 3; do
  "${CURL[@]}" -H "X-Real-IP: 203.0.113.$i" --data "username=Alice&password=wrong$i&token=$T" "$URL/backend2/getuser.php" >/dev/null
done
"${CURL[@]}" --data "username=Alice&password=secret1&token=$T" "$URL/backend2/getuser.php" | grep -q 'wait' ||
  fail "the guessing address was not held back"
# ... while the owner on another address logs in.
"${CURL[@]}" --interface 127.0.0.2 --data "username=Alice&password=secret1&token=$T" "$URL/backend2/getuser.php" |
  grep -q '"status":"1"' || fail "the owner on another address was locked out"

# A program on the node's machine that goes round nginx is not believed either.
for i in 1 2 3; do
  curl -s -H "X-Real-IP: 198.51.100.$i" --data "username=Alice&password=wrong$i&token=$T" \
    "http://127.0.0.1:$WEB_PORT/backend2/getuser.php" >/dev/null
done
curl -s -H "X-Real-IP: 198.51.100.9" --data "username=Alice&password=secret1&token=$T" \
  "http://127.0.0.1:$WEB_PORT/backend2/getuser.php" | grep -q 'wait' ||
  fail "a local program's forged X-Real-IP was believed"

status=$("${CURL[@]}" -o /dev/null -w '%{http_code}' -H "Authorization: Bearer deploy-test-service-token-0123456789ab" \
  --data "match=m1&player1=1&player2=2&winner=1&player1_score=1&player2_score=0&kind=random" \
  "$URL/service/v1/ticket")
[ "$status" = 404 ] || fail "the room service's path answered $status through nginx"

# A request whose headers never finish is nginx's to end (408 in its log).
python3 - "$PORT" "$WORK/cert.pem" <<'PY'
import socket, ssl, sys, time
ctx = ssl.create_default_context(cafile=sys.argv[2])
with socket.create_connection(("127.0.0.1", int(sys.argv[1]))) as raw:
    with ctx.wrap_socket(raw, server_hostname="localhost") as s:
        s.sendall(b"POST /backend2/getsystemvars.php HTTP/1.1\r\nHost: localhost\r\n")
        s.settimeout(5)
        try:
            while s.recv(4096):
                pass
        except (socket.timeout, ssl.SSLError, ConnectionError):
            pass
PY
grep -q '" 408 ' "$WORK/nginx/access.log" || fail "no 408 for the slow client: $(tail -3 "$WORK/nginx/access.log")"

# Connections that never start TLS count against the client's cap as well; another client
# is served meanwhile.
held=$(python3 - "$PORT" <<'PY'
import select, socket, sys, time
held = []
for _ in range(40):
    s = socket.socket()
    s.bind(("127.0.0.3", 0))
    s.connect(("127.0.0.1", int(sys.argv[1])))
    held.append(s)
time.sleep(0.5)
readable, _, _ = select.select(held, [], [], 0)
print(sum(1 for s in held if s not in readable or s.recv(1) != b""))
PY
)
[ "$held" -le 16 ] || fail "one client held $held idle connections past nginx's cap of 16"
"${CURL[@]}" --interface 127.0.0.4 -o /dev/null -w '%{http_code}' --data "token=$T" \
  "$URL/backend2/getsystemvars.php" | grep -q 200 || fail "another client was not served"

echo "nginx deploy test: 1 passed, 0 failed"
