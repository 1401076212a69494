#!/usr/bin/env python3
"""Two tiltaro-web nodes on one PostgreSQL behind nginx (deploy/'s configuration, round-robin)
on loopback. A client whose consecutive requests land on different nodes registers, logs in, is
throttled, resets its password and stores matches exactly as with one node; a node killed with
SIGKILL in the middle of a storm of writes loses no acknowledged write, and the other answers on.

  two_nodes_test.py path/to/tiltaro-web        (needs TILTARO_TEST_PG; exit 77 to skip without)
"""
import http.client
import json
import os
import re
import signal
import socket
import ssl
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

EXE = sys.argv[1]
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CONNINFO = os.environ.get("TILTARO_TEST_PG", "")
TOKEN = "TK-00000000000-0"
SERVICE_TOKEN = "two-nodes-service-token-0123456789abc"
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAILED: " + what, file=sys.stderr)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Node:
    def __init__(self, work, name, schema):
        self.name = name
        self.config = os.path.join(work, name + ".toml")
        self.log = open(os.path.join(work, name + ".log"), "w")
        with open(self.config, "w") as f:
            f.write(f"""[server]
port = 0
trusted_proxies = ["127.0.0.2"]
service_token = "{SERVICE_TOKEN}"
[database]
postgres = "{CONNINFO}"
postgres_schema = "{schema}"
[mail]
outbox = "{work}/outbox"
[hash]
opslimit = 1
memlimit = 8192
[limits]
login_failures_before_lock = 3
match_interval_seconds = 0
bot_matches_per_day = 0
register_tries_per_address = 100
switches_cache_ms = 200
""")
        self.proc = subprocess.Popen([EXE, "--config", self.config], stdout=subprocess.PIPE, stderr=self.log, text=True)
        line = self.proc.stdout.readline()
        m = re.search(r"listening on port (\d+)", line)
        self.port = int(m.group(1)) if m else 0

    def kill(self, sig=signal.SIGTERM):
        if self.proc.poll() is None:
            self.proc.send_signal(sig)
            self.proc.wait()


class Client:
    """Requests through nginx over TLS, one kept-alive connection per client."""

    def __init__(self, port, cafile, source="127.0.0.1"):
        self.port, self.source = port, source
        self.ctx = ssl.create_default_context(cafile=cafile)
        self.conn = None

    def post(self, path, fields, headers=None):
        body = urllib.parse.urlencode(fields)
        h = {"Content-Type": "application/x-www-form-urlencoded"}
        h.update(headers or {})
        for _ in range(2):
            try:
                if self.conn is None:
                    self.conn = http.client.HTTPSConnection("localhost", self.port, context=self.ctx, timeout=20,
                                                            source_address=(self.source, 0))
                self.conn.request("POST", path, body, h)
                r = self.conn.getresponse()
                return r.status, r.read().decode()
            except (OSError, http.client.HTTPException):
                self.conn = None
        return 0, ""

    def script(self, name, fields):
        return self.post("/backend2/" + name, list(fields) + [("token", TOKEN)])


def direct(node, call, fields):
    conn = http.client.HTTPConnection("127.0.0.1", node.port, timeout=10)
    conn.request("POST", "/service/v1/" + call, urllib.parse.urlencode(fields),
                 {"Content-Type": "application/x-www-form-urlencoded", "Authorization": "Bearer " + SERVICE_TOKEN})
    r = conn.getresponse()
    return r.status, r.read().decode()


def mails(work):
    out = []
    box = os.path.join(work, "outbox")
    for name in sorted(os.listdir(box)) if os.path.isdir(box) else []:
        with open(os.path.join(box, name)) as f:
            out.append(f.read())
    return out


def main():
    if not CONNINFO:
        print("two_nodes_test: TILTARO_TEST_PG is not set, skipped")
        return 77
    work = tempfile.mkdtemp(prefix="tiltaro-two-nodes-")
    os.chmod(work, 0o755)
    schema = "two_nodes_%d" % os.getpid()
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=localhost",
                    "-addext", "subjectAltName=DNS:localhost", "-keyout", work + "/key.pem", "-out", work + "/cert.pem"],
                   check=True, capture_output=True)
    nodes = [Node(work, "node-a", schema)]
    nodes.append(Node(work, "node-b", schema))  # after the first has made the schema
    nginx = None
    try:
        if not all(n.port for n in nodes):
            check(False, "a node did not start")
            return 1
        port = free_port()
        os.makedirs(work + "/nginx")
        env = dict(os.environ, LISTEN="127.0.0.1:%d" % port, SERVER_NAME="localhost", TLS_CERTIFICATE=work + "/cert.pem",
                   TLS_CERTIFICATE_KEY=work + "/key.pem", UPSTREAMS=" ".join("127.0.0.1:%d" % n.port for n in nodes),
                   PROXY_BIND="127.0.0.2", INNER_SOCKET=work + "/nginx/inner.sock")
        for part, name in (([], "tiltaro-web.conf"), (["--stream"], "tiltaro-web-stream.conf")):
            conf = subprocess.run([ROOT + "/deploy/render-nginx-conf.sh"] + part + [ROOT + "/deploy/nginx/tiltaro-web.env"],
                                  env=env, check=True, capture_output=True, text=True).stdout
            with open(work + "/nginx/" + name, "w") as f:
                f.write(conf)
        with open(work + "/nginx/nginx.conf", "w") as f:
            f.write(f"""load_module /usr/lib/nginx/modules/ngx_stream_module.so;
worker_processes 2;
daemon off;
pid {work}/nginx/nginx.pid;
error_log {work}/nginx/error.log warn;
events {{ worker_connections 1024; }}
include {work}/nginx/tiltaro-web-stream.conf;
http {{
  log_format nodes '$status $upstream_addr';
  access_log {work}/nginx/access.log nodes;
  client_body_temp_path {work}/nginx/body;
  proxy_temp_path {work}/nginx/proxy;
  fastcgi_temp_path {work}/nginx/fastcgi;
  uwsgi_temp_path {work}/nginx/uwsgi;
  scgi_temp_path {work}/nginx/scgi;
  include {work}/nginx/tiltaro-web.conf;
}}
""")
        nginx = subprocess.Popen(["nginx", "-p", work + "/nginx", "-c", work + "/nginx/nginx.conf"],
                                 stderr=subprocess.DEVNULL)
        for _ in range(100):
            try:
                socket.create_connection(("127.0.0.1", port), timeout=1).close()
                break
            except OSError:
                time.sleep(0.05)
        cafile = work + "/cert.pem"
        c = Client(port, cafile)

        # Accounts and login, request after request on alternating nodes.
        players = {}
        for name in ("Alice", "Bob"):
            s, body = c.script("register.php", [("username", name), ("password", "secret1"),
                                                ("email", name.lower() + "@example.org"), ("country", "Turkey")])
            j = json.loads(body) if s == 200 else {}
            check(j.get("status") == "1", "register " + name)
            players[name] = j
        s, body = c.script("getuser.php", [("username", "Alice"), ("password", "secret1")])
        alice = json.loads(body)
        check(alice.get("status") == "1", "login")
        for i in range(4):
            s, _ = c.script("getskin.php", [("id", alice["id"]), ("session", alice["session"])])
            check(s == 200, "the session on either node (%d)" % i)

        # Throttling counts over both nodes: three wrong passwords, then this address waits.
        for i in range(3):
            c.script("getuser.php", [("username", "Alice"), ("password", "wrong%d" % i)])
        s, body = c.script("getuser.php", [("username", "Alice"), ("password", "secret1")])
        check(s == 429 and "wait" in body, "throttled after three failures on two nodes")
        s, body = Client(port, cafile, "127.0.0.2").script("getuser.php", [("username", "Alice"), ("password", "secret1")])
        check(json.loads(body).get("status") == "1", "the owner on another address")

        # Password reset: code mailed by one node, accepted by whichever gets the reset.
        c.script("passresetmail.php", [("email", "alice@example.org"), ("phrase", "000000")])
        codes = [m for m in mails(work) if "alice@example.org" in m.lower()]
        code = re.search(r"\n {4}(\d{6})\n", codes[-1]).group(1) if codes else ""
        s, body = c.script("passresetaction.php", [("email", "alice@example.org"), ("phrase", code), ("pass", "brand-new")])
        check(s == 200 and body == "Alice", "password reset: %d %s" % (s, body))
        s, body = Client(port, cafile, "127.0.0.3").script("getuser.php", [("username", "Alice"), ("password", "brand-new")])
        alice = json.loads(body)
        check(alice.get("status") == "1", "login with the new password")

        # Matches: a bot win and its rating (the increase first, as the game sends it), and a
        # match of the two players against a ticket filed with one node.
        bob = players["Bob"]
        results = {}
        inc = threading.Thread(target=lambda: results.update(
            inc=Client(port, cafile).script("increaserating.php", [("playerid", alice["id"]), ("increment", "10"),
                                                                   ("session", alice["session"])])))
        inc.start()
        time.sleep(0.05)
        s, _ = c.script("storematch.php", [("player1", alice["id"]), ("player2", "0"), ("winner", alice["id"]),
                                           ("player1_score", "2"), ("player2_score", "0"), ("session", alice["session"])])
        inc.join()
        check(s == 200 and results["inc"][0] == 200, "bot win and its rating: %s %s" % (s, results["inc"]))
        s, _ = direct(nodes[1], "ticket", [("match", "two-nodes-1"), ("player1", alice["id"]),
                                           ("player2", bob["id"]), ("winner", bob["id"]), ("player1_score", "1"),
                                           ("player2_score", "3"), ("kind", "random")])
        check(s == 200, "ticket filed")
        pair = [("player1", bob["id"]), ("player2", alice["id"]), ("winner", bob["id"]), ("player1_score", "3"),
                ("player2_score", "1"), ("session", bob["session"])]
        claim = [("player1", alice["id"]), ("player2", bob["id"]), ("winner", alice["id"]), ("player1_score", "3"),
                 ("player2_score", "1"), ("session", alice["session"])]
        s0, _ = c.script("storematch.php", claim)
        s1, _ = c.script("storematch.php", pair)
        s2, _ = c.script("storematch.php", pair)
        check((s0, s1, s2) == (409, 200, 409),
              "only the witnessed result, once, over two nodes: %d %d %d" % (s0, s1, s2))
        s, body = c.script("getuser.php", [("username", "Bob"), ("password", "secret1")])
        check(json.loads(body).get("wins") == "1", "Bob's win is stored")

        # An admin change reaches every node within its cache time.
        for _ in range(4):
            c.script("getsystemvars.php", [])
        subprocess.run([EXE, "--config", nodes[0].config, "admin", "set-maintenance", "1"], check=True,
                       capture_output=True)
        time.sleep(0.3)
        seen = {json.loads(c.script("getsystemvars.php", [])[1]).get("maintenance") for _ in range(4)}
        check(seen == {"1"}, "the maintenance switch on both nodes: %s" % seen)

        with open(work + "/nginx/access.log") as f:
            served = {line.split()[1] for line in f if len(line.split()) > 1}
        check(all("127.0.0.1:%d" % n.port in served for n in nodes), "both nodes served: %s" % served)

        # A storm of writes; one node killed in the middle.
        storm = []
        for i in range(8):
            name = "storm%d" % i
            s, body = c.script("register.php", [("username", name), ("password", "secret1"),
                                                ("email", name + "@example.org"), ("country", "Turkey")])
            storm.append(json.loads(body))
        acked = [0] * len(storm)
        sent = [0] * len(storm)
        after_kill = [0]
        killed = threading.Event()
        stop = threading.Event()

        def writer(i):
            me = storm[i]
            cl = Client(port, cafile)
            while not stop.is_set():
                sent[i] += 1
                s, _ = cl.script("storematch.php", [("player1", me["id"]), ("player2", "0"), ("winner", "0"),
                                                    ("player1_score", "0"), ("player2_score", "1"),
                                                    ("session", me["session"])])
                if s == 200:
                    acked[i] += 1
                    if killed.is_set():
                        after_kill[0] += 1

        threads = [threading.Thread(target=writer, args=(i,)) for i in range(len(storm))]
        for t in threads:
            t.start()
        time.sleep(1.5)
        nodes[0].kill(signal.SIGKILL)
        killed.set()
        time.sleep(1.5)
        stop.set()
        for t in threads:
            t.join()
        check(sum(acked) > 50, "the storm hardly ran (%d)" % sum(acked))
        check(after_kill[0] > 20, "the other node kept answering (%d after the kill)" % after_kill[0])
        for i, me in enumerate(storm):
            s, body = c.script("getuser.php", [("username", me["username"]), ("password", "secret1")])
            j = json.loads(body) if s == 200 else {}
            stored = int(j.get("matches", "-1"))
            check(acked[i] <= stored <= sent[i], "%s: %d acknowledged, %d stored, %d sent" %
                  (me["username"], acked[i], stored, sent[i]))
        print("two nodes: %d writes acknowledged, %d after one node was killed" % (sum(acked), after_kill[0]))
    finally:
        if nginx:
            nginx.terminate()
            nginx.wait()
        for n in nodes:
            n.kill()
        subprocess.run(["psql", CONNINFO, "-q", "-c", "DROP SCHEMA IF EXISTS %s CASCADE" % schema],
                       capture_output=True)
        subprocess.run(["rm", "-rf", work])
    print("two nodes test: %d passed, %d failed" % (0 if failures else 1, 1 if failures else 0))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
