#!/usr/bin/env python3
"""Holds idle and slow connections open against a server until killed.

  hold-connections.py HOST PORT IDLE SLOW

IDLE connections connect and send nothing; SLOW connections send a request
line and then one header line a second, never finishing. A connection the
server closes is opened again at once, so the pressure stays constant. On
SIGTERM it prints one line: how many were open and how the server answered.
"""
import selectors
import signal
import socket
import sys
import time

host, port, idle_count, slow_count = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
sel = selectors.DefaultSelector()
stats = {"opened": 0, "closed_by_server": 0, "answered_408": 0, "answered_503": 0, "answered_other": 0}
slow = []
running = True


def stop(*_):
    global running
    running = False


signal.signal(signal.SIGTERM, stop)
signal.signal(signal.SIGINT, stop)


def open_one(kind):
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.setblocking(False)
    try:
        s.connect_ex((host, port))
    except OSError:
        s.close()
        return
    stats["opened"] += 1
    sel.register(s, selectors.EVENT_READ, kind)
    if kind == "slow":
        slow.append([s, 0])


def first_line(data):
    line = data.split(b"\r\n", 1)[0]
    parts = line.split(b" ")
    return parts[1] if len(parts) > 1 else b""


for _ in range(idle_count):
    open_one("idle")
for _ in range(slow_count):
    open_one("slow")

next_tick = time.monotonic()
while running:
    for key, _ in sel.select(timeout=0.1):
        s, kind = key.fileobj, key.data
        try:
            data = s.recv(4096)
        except OSError:
            data = b""
        if data:
            code = first_line(data)
            stats["answered_408" if code == b"408" else "answered_503" if code == b"503" else "answered_other"] += 1
            continue
        stats["closed_by_server"] += 1
        sel.unregister(s)
        s.close()
        slow[:] = [e for e in slow if e[0] is not s]
        open_one(kind)
    now = time.monotonic()
    if now >= next_tick:
        next_tick = now + 1.0
        for entry in slow:
            s, n = entry
            line = b"POST /backend2/getsystemvars.php HTTP/1.1\r\n" if n == 0 else b"X-Slow-%d: x\r\n" % n
            try:
                s.send(line)
            except OSError:
                pass
            entry[1] = n + 1

open_now = len(sel.get_map())
print("held open=%d %s" % (open_now, " ".join("%s=%d" % kv for kv in stats.items())), flush=True)
