#!/usr/bin/python3
"""A relay peer for the device's receive path, written from the link format's
description alone: it shares no code with the emulator's codec
(relay_codec.py) nor with the engine, so that the two readings of the format
check each other.

Link format, as described: a packet is a 25-byte header (magic 0x6B76,
version 1, opcode, 32-bit total size, source NOC and host words, destination
NOC and host words, relay hint; big-endian) and its body; 0xDADA alone where
a magic would stand is a link keep-alive. A data packet's body starts with
its 16-bit id and the 16-bit flags-and-priority word (flags shifted left by
two: 0x001 acknowledgement requested, 0x002 fragment), then the codec chain
length (here 0) and the plain body (16-bit content and command ids). A ping
is its id and 16-bit flags (0x01: a response). A NACK lists 11-byte entries:
the packet id, the refusing endpoint's 8-byte address, the reason.

link_peer.py --events FILE [--connections N]

Prints {"port": n} first, then takes the device's connections one after the
other, and ends when its standard input closes. On the first connection:
  1. a 600,000-byte data packet asking for an acknowledgement (id 0x1111),
     followed in the same write by a ping (0x2222);
  2. once both are answered, a fragment (0x3333) and a ping (0x4444) in one
     write;
  3. once both are answered, a packet with the wrong magic (noted as
     "bad-magic-sent" just before it goes): the device is to close the link.
On the next connection a ping (0x5555). Events, one a line, to FILE:
  "connected <n>", "nack <id> <reason>", "ping-answer <id>", "bad-magic-sent",
  "closed <n>",
  "timeout <what>" (ids and reasons in hexadecimal).
"""

import argparse
import json
import os
import socket
import struct
import sys
import threading
import time

MAGIC, KEEPALIVE, HEADER = 0x6B76, 0xDADA, 25
DATA, NACK, PING = 0, 2, 3
RELAY = (0xF << 8, 1)          # NOC 0xF, host 1, instance 0
DEVICE = (0xF << 8, 0)         # the device before its registration
OVERSIZE = 600000
WAIT = 60.0


def header(opcode, size, src=RELAY, dst=DEVICE):
    return struct.pack(">HBBIIIIIB", MAGIC, 1, opcode, size, src[0], src[1], dst[0], dst[1], 0)


def data_packet(packet_id, flags, size=None, content=0x0100, command=1):
    body = struct.pack(">HHB", packet_id, (flags << 2) | 1, 0) + struct.pack(">HH", content, command)
    size = size or HEADER + len(body)
    return header(DATA, size) + body + b"\0" * (size - HEADER - len(body))


def ping(packet_id):
    return header(PING, HEADER + 4) + struct.pack(">HH", packet_id, 0)


class Link:
    """Reads the device's packets and notes what they answer."""

    def __init__(self, conn, log):
        self.conn, self.log = conn, log
        self.buffer = b""
        self.seen = set()
        self.closed = False

    def _fill(self, deadline):
        self.conn.settimeout(max(0.05, deadline - time.monotonic()))
        try:
            chunk = self.conn.recv(65536)
        except socket.timeout:
            return
        except OSError:
            chunk = b""
        if not chunk:
            self.closed = True
        self.buffer += chunk

    def _packets(self):
        while True:
            if len(self.buffer) >= 2 and struct.unpack(">H", self.buffer[:2])[0] == KEEPALIVE:
                self.buffer = self.buffer[2:]
                continue
            if len(self.buffer) < HEADER:
                return
            magic, _, opcode, size = struct.unpack(">HBBI", self.buffer[:8])
            if magic != MAGIC or size < HEADER:
                self.log("bad-magic-from-device")
                self.buffer = b""
                return
            if len(self.buffer) < size:
                return
            body, self.buffer = self.buffer[HEADER:size], self.buffer[size:]
            yield opcode, body

    def wait_for(self, wanted):
        """Reads until every wanted event has been seen (or the link closed)."""
        deadline = time.monotonic() + WAIT
        while not wanted <= self.seen and not self.closed and time.monotonic() < deadline:
            self._fill(deadline)
            for opcode, body in self._packets():
                if opcode == NACK:
                    for at in range(0, len(body) - 10, 11):
                        packet_id, reason = struct.unpack(">H", body[at:at + 2])[0], body[at + 10]
                        self.note("nack %x %x" % (packet_id, reason))
                elif opcode == PING and len(body) >= 4:
                    packet_id, flags = struct.unpack(">HH", body[:4])
                    if flags & 0x01:
                        self.note("ping-answer %x" % packet_id)
        if not wanted <= self.seen:
            self.log("timeout %s" % ",".join(sorted(wanted - self.seen)))
            return False
        return True

    def wait_closed(self):
        deadline = time.monotonic() + WAIT
        while not self.closed and time.monotonic() < deadline:
            self._fill(deadline)
            self.buffer = b""
        return self.closed

    def note(self, event):
        self.seen.add(event)
        self.log(event)


def serve(conn, number, log):
    conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    link = Link(conn, log)
    log("connected %d" % number)
    if number == 1:
        conn.sendall(data_packet(0x1111, 0x001, OVERSIZE) + ping(0x2222))
        if not link.wait_for({"nack 1111 16", "ping-answer 2222"}):
            return
        conn.sendall(data_packet(0x3333, 0x003) + ping(0x4444))
        if not link.wait_for({"nack 3333 20", "ping-answer 4444"}):
            return
        log("bad-magic-sent")
        conn.sendall(b"\x12\x34" + b"\0" * 40)
    else:
        conn.sendall(ping(0x5555))
        link.wait_for({"ping-answer 5555"})
    if link.wait_closed():
        log("closed %d" % number)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--events", required=True)
    ap.add_argument("--connections", type=int, default=2)
    o = ap.parse_args()
    lock = threading.Lock()

    def log(line):
        with lock, open(o.events, "a") as f:
            f.write(line + "\n")

    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.bind(("127.0.0.1", 0))
    server.listen(1)
    print(json.dumps({"port": server.getsockname()[1]}), flush=True)

    def watch_stdin():
        sys.stdin.read()
        os._exit(0)
    threading.Thread(target=watch_stdin, daemon=True).start()
    for number in range(1, o.connections + 1):
        conn, _ = server.accept()
        try:
            serve(conn, number, log)
        except OSError:
            log("closed %d" % number)
        conn.close()
    sys.stdin.read()
    return 0


if __name__ == "__main__":
    sys.exit(main())
