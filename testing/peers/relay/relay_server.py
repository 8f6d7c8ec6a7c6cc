"""The emulator's server: one loopback connection, answered by mode.

Modes:
  normal        ACK data that asks for it, answer requests with a response
                carrying the same content, command and object, answer pings
                and status requests, echo link keep-alives
  echo          send every data packet straight back, decoded and encoded
                again (source and destination swapped)
  raw           send every framed packet back byte for byte, undecoded
  silent        read everything, answer nothing
  bad-magic     answers start with the magic 0x1234
  short-size    answers carry a size field of 24
  truncated     answers stop half-way through their body
  bad-hmac      the last byte of every answer is flipped
  close-mid     half of the first answer, then the connection closes
  duplicate-id  every answer is sent twice
  sync          a sync server (sync_server.py): pushes the packages of
                --push FILE, answers requests with results packages;
                with events, its lines go to that file
  im            an IM gateway (relay_im.py) at the addresses of --push FILE
  drop          answer as normal, but close the connection after the first
                link keep-alive (without echoing it)
  provision     answer as normal, and be the relay's directory service
                (relay_provision.py): a challenge on every connection,
                registration by key agreement, the challenge answer checked;
                with drop_second the second connection is closed at its
                first link keep-alive, with drop_every every connection;
                its events go to the file named by events, one a line;
                with an endpoint host, packets to that host are the business
                of an account endpoint behind the relay (relay_endpoint.py),
                with a content file also the account's settings and sync
                server
With transfers (a file for relay_transfer.py), data-transfer requests
(content 254) are answered in every mode by the relay's transfer role.
In the normal, sync, im and drop modes the relay answers what a device asks
after each connect: the brand settings request with no settings
(relay_directory.py) and the upgrade check with no update
(relay_upgrade.py), logged with the mode's events.
In the normal, im and provision modes the relay's resource server
(relay_resource.py) answers resource questions (content 6); outside the
provision mode its events are printed as lines.
With silent_links N (any mode) the first N connections are taken and read
but get nothing, not even a challenge: a relay that accepts a link and
never speaks on it (the event "link-silent" is logged as each is taken).
With mute_at_keepalive N (any mode) the first N connections go mute at
their first link keep-alive: from then on the relay takes and handles all
that arrives on the link as before (an IM reaches the gateway, a change is
taken) but sends nothing on it, the keep-alive's echo included, until the
device ends it (the event "link-mute" is logged as one goes mute): a link
that went silent with the device's requests acted on and unanswered.
With trickle_at_keepalive N the first N connections, at their first link
keep-alive, start a data packet of 4 MB and send its bytes slowly (200
bytes every 0.1 s, from a thread of their own) until the device ends the
link, or, with trickle_stall_after B, stop after B bytes of it (a packet
that stalls half-way); what the relay answers on the link from then on is
dropped, as it would wait behind that packet (the event "link-trickle" is
logged as one starts): a link that keeps bringing bytes, never a whole
packet.
SIGUSR1 makes the relay close the connection it is serving (a link the
relay ends), SIGUSR2 reset it (SO_LINGER {1, 0}, then close: the device
gets a TCP reset instead of an orderly close; the event "link-reset" is
logged once it went); the next connection is served as usual.
With state (a file, relay_state.py) the directory, the endpoint and its
roles keep what they learnt of the device there between runs.
Every received packet is printed as one description line on stdout.
With connections > 1 the server takes that many connections one after the
other. As a peer process (peer=True) it writes {"port": n} first, prints no
descriptions, and ends when its stdin closes.
"""

import signal
import socket
import struct
import sys

import relay_codec as rc


# The modes in which the relay's resource server (relay_resource.py, host 7,
# content 6) answers resource questions.
RESOURCE_MODES = ("normal", "im", "provision")
# The modes answering as a relay does in which the relay also answers what
# a device asks after each connect: the brand settings (none) and the
# upgrade check (no update). The provision mode answers both in full.
AFTER_CONNECT_MODES = ("normal", "sync", "im", "drop")


class _Unlogged:
    """Events of a mode that keeps none."""

    def append(self, line):
        pass


class _Lossy:
    """An output the storage may refuse (a file on a full disk): what it
    refuses is dropped, and the emulator serves on."""

    def __init__(self, stream):
        self.stream = stream

    def write(self, text):
        try:
            return self.stream.write(text)
        except OSError:
            return len(text)

    def flush(self):
        try:
            self.stream.flush()
        except OSError:
            pass

    def __getattr__(self, name):
        return getattr(self.stream, name)


class _Printed:
    """Events of a mode without an event file: printed as received lines."""

    def append(self, line):
        print(line)
        sys.stdout.flush()


def _read_exact(conn, n):
    data = b""
    while len(data) < n:
        try:
            chunk = conn.recv(n - len(data))
        except ConnectionResetError:
            # The device closed with answers unread: the link is over.
            return None
        if not chunk:
            return None
        data += chunk
    return data


def _answers(p, key, mode):
    src, dst = p["dst"], p["src"]
    op = p["op"]
    if op == "data" and mode == "echo":
        q = dict(p, src=src, dst=dst)
        q.pop("size", None)
        q.pop("first_block", None)
        return [q]
    out = []
    if op == "data":
        if p["flags"] & 0x010:
            out.append({"op": "data", "src": src, "dst": dst, "id": p["id"], "prio": 1, "flags": 0x020,
                        "codecs": p["codecs"], "content": p["content"], "command": p["command"],
                        "object": p["object"]})
        elif p["flags"] & 0x001:
            out.append({"op": "ack", "src": src, "dst": dst, "ids": [p["id"]]})
    elif op == "ping" and not p["ping_flags"] & 0x01:
        out.append({"op": "ping", "src": src, "dst": dst, "id": p["id"], "ping_flags": p["ping_flags"] | 0x01})
    elif op == "status" and p["status_flags"] & 0x04 and not p["status_flags"] & 0x08:
        out.append({"op": "status", "src": src, "dst": dst, "id": p["id"], "status_flags": 0x08})
    elif op == "status" and p["status_flags"] & 0x01:
        out.append({"op": "ack", "src": src, "dst": dst, "ids": [p["id"]]})
    return out


def _misbehave(packet, mode):
    if mode == "bad-magic":
        return b"\x12\x34" + packet[2:]
    if mode == "short-size":
        return packet[:4] + struct.pack(">I", 24) + packet[8:]
    if mode == "bad-hmac":
        return packet[:-1] + bytes([packet[-1] ^ 1])
    if mode == "truncated":
        return packet[:rc.HEADER + (len(packet) - rc.HEADER) // 2]
    if mode == "duplicate-id":
        return packet + packet
    return packet


# The connection being served, for the SIGUSR1 and SIGUSR2 handlers, and
# the event log that hears of a reset.
_current = [None]
_reset_events = [None]


def _close_current(signum, frame):
    conn = _current[0]
    if conn is not None:
        try:
            conn.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass


def _reset_current(signum, frame):
    conn = _current[0]
    if conn is not None:
        try:
            conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            conn.close()
        except OSError:
            return
        if _reset_events[0] is not None:
            _reset_events[0].append("link-reset")


def serve(key, mode, push=None, connections=1, peer=False, master=b"", relay_private=None, drop_second=False,
          drop_every=False, endpoint_host=None, endpoint_mode="normal", events=None, content=None,
          transfers=None, malformed_registrations=0, state=None, port=0, silent_links=0, mute_at_keepalive=0,
          trickle_at_keepalive=0, trickle_stall_after=0):
    import relay_im
    import sync_server
    # The sync server and the IM gateway both push first and answer after.
    sync = sync_server.SyncServer(push) if mode == "sync" else relay_im.Gateway(push) if mode == "im" else None
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    try:
        # The port asked for (a relay's address stays), else any free one.
        server.bind(("127.0.0.1", port))
    except OSError:
        server.bind(("127.0.0.1", 0))
    server.listen(1)
    if peer:
        import json
        import os
        import threading
        print(json.dumps({"port": server.getsockname()[1]}))

        def _watch_stdin():
            sys.stdin.read()
            os._exit(0)
        threading.Thread(target=_watch_stdin, daemon=True).start()
    else:
        print("PORT %d" % server.getsockname()[1])
    sys.stdout.flush()
    # Its output may be a file on a storage that fills (the demo's relay.out).
    sys.stdout, sys.stderr = _Lossy(sys.stdout), _Lossy(sys.stderr)
    directory = None
    if mode == "provision":
        import relay_provision
        directory = relay_provision.Directory(master, relay_private, events=relay_provision.EventLog(events),
                                              malformed=malformed_registrations)
    pings = None
    if directory:
        import relay_ping
        pings = relay_ping.Pings(directory.events)
    endpoint = None
    if directory and endpoint_host is not None:
        import relay_endpoint
        import json
        endpoint = relay_endpoint.Endpoint(master, endpoint_host, endpoint_mode, directory.events,
                                           load_content(content) if content else None)
    log = directory.events if directory else None
    if events and not log and (transfers or mode in ("sync", "im")):
        import relay_provision
        log = relay_provision.EventLog(events)
    if mode in ("sync", "im"):
        sync.events = log
    if transfers:
        import relay_transfer
        transfers = relay_transfer.Transfers(transfers, log)
        if mode == "sync":
            sync.transfers = transfers
    _reset_events[0] = log
    keep = None
    if state:
        import relay_state
        kept = relay_state.StateFile(state, {"directory": directory, "endpoint": endpoint})
        kept.load()
        keep = kept.save
    signal.signal(signal.SIGUSR1, _close_current)
    signal.signal(signal.SIGUSR2, _reset_current)
    for n in range(connections):
        conn, _ = server.accept()
        _current[0] = conn
        if n < silent_links:
            if log is not None:
                log.append("link-silent")
            _read_until_closed(conn)
            _current[0] = None
            continue
        try:
            events = log if log is not None else _Unlogged()
            link = _Link(conn, events if n < mute_at_keepalive else None,
                         events if n < trickle_at_keepalive else None, trickle_stall_after)
            _serve_connection(link, key, mode, peer or mode in ("echo", "raw"), sync, directory,
                              (drop_second and n == 1) or drop_every, endpoint, pings, transfers, keep)
        except OSError:
            # The device went while answers were on their way (or the relay
            # closed the link itself).
            conn.close()
        _current[0] = None
        if keep:
            keep()


class _Link:
    """A connection that can go mute at its first link keep-alive: what is
    sent on it after that is dropped; or start a long packet there that it
    trickles out (and maybe stalls)."""

    TRICKLE_SIZE, TRICKLE_PIECE, TRICKLE_PAUSE = 4 << 20, 200, 0.1

    def __init__(self, conn, mute_events, trickle_events=None, stall_after=0):
        self.conn = conn
        self.mute_events = mute_events  # None: the link never goes mute
        self.trickle_events = trickle_events  # None: it never trickles
        self.stall_after = stall_after
        self.muted = False

    def keepalive(self):
        if self.muted:
            return
        if self.mute_events is not None:
            self.muted = True
            self.mute_events.append("link-mute")
        elif self.trickle_events is not None:
            self.muted = True
            self.trickle_events.append("link-trickle")
            import threading
            threading.Thread(target=self._trickle, daemon=True).start()

    def _trickle(self):
        """The header of a data packet of TRICKLE_SIZE bytes and its id,
        then its body a piece at a time, never to its end."""
        import time
        head = struct.pack(">HBBI", rc.MAGIC, 1, rc.OPCODES["data"], self.TRICKLE_SIZE) + bytes(17) + b"\x7f\xff"
        sent = 0
        try:
            self.conn.sendall(head)
            while not self.stall_after or sent < self.stall_after:
                piece = self.TRICKLE_PIECE if not self.stall_after else min(self.TRICKLE_PIECE, self.stall_after - sent)
                self.conn.sendall(bytes(piece))
                sent += piece
                time.sleep(self.TRICKLE_PAUSE)
        except OSError:
            pass  # the device ended the link

    def sendall(self, data):
        if not self.muted:
            self.conn.sendall(data)

    def __getattr__(self, name):
        return getattr(self.conn, name)


def _read_until_closed(conn):
    """Takes what the device sends and answers nothing, until either side
    closes the link."""
    try:
        while conn.recv(65536):
            pass
    except OSError:
        pass
    try:
        conn.close()
    except OSError:
        pass


def load_content(path):
    """A content file; one with "extends" is that file (named relative to
    this one) with this file's top-level entries laid over it, one level
    deep for objects."""
    import json
    import os
    with open(path) as f:
        content = json.load(f)
    base = content.pop("extends", None)
    if base is None:
        return content
    merged = load_content(os.path.join(os.path.dirname(path), base))
    for key, value in content.items():
        if isinstance(value, dict) and isinstance(merged.get(key), dict):
            merged[key] = dict(merged[key], **value)
        else:
            merged[key] = value
    return merged


def _serve_endpoint(conn, endpoint, packet):
    """Decodes a packet to the endpoint under its key for the sender and
    sends the endpoint's answers, each under its own key."""
    head = rc.decode_header(packet)
    try:
        p = rc.decode_packet(packet, endpoint.key_for(head["src"]))
    except rc.FormatError as e:
        print("error=%s" % str(e).replace(" ", "_"))
        sys.stdout.flush()
        return
    if p["op"] == "nack":
        endpoint.nacked(p)
    for answer, answer_key in endpoint.handle(p):
        conn.sendall(rc.encode_packet(answer, answer_key))


def _serve_connection(conn, key, mode, quiet, sync, directory=None, drop=False, endpoint=None, pings=None,
                      transfers=None, keep=None):
    from relay import describe
    conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    if directory:
        key = directory.link_key() or key
        conn.sendall(rc.encode_packet(directory.challenge_packet(1000), key))
    if sync:
        for a in sync.pushes():
            conn.sendall(rc.encode_packet(a, key))
    while True:
        # What the last packet changed is kept before the next is awaited.
        if keep:
            keep()
        magic = _read_exact(conn, 2)
        if magic is None:
            break
        if struct.unpack(">H", magic)[0] == rc.KEEPALIVE:
            if mode == "drop" or drop:
                break
            conn.keepalive()
            if mode not in ("silent",):
                conn.sendall(magic)
            due = pings.push() if pings else None
            if due:
                conn.sendall(rc.encode_packet(due, key))
            continue
        rest = _read_exact(conn, rc.HEADER - 2)
        if rest is None:
            break
        size = struct.unpack(">I", rest[2:6])[0]
        body = _read_exact(conn, max(size - rc.HEADER, 0)) if size > rc.HEADER else b""
        if body is None:
            break
        packet = magic + rest + body
        if mode == "raw":
            conn.sendall(packet)
            continue
        if endpoint and endpoint.mine(rc.decode_header(packet)):
            _serve_endpoint(conn, endpoint, packet)
            if endpoint.wants_cut():
                break
            continue
        try:
            p = rc.decode_packet(packet, key)
        except rc.FormatError as e:
            print("error=%s" % str(e).replace(" ", "_"))
            sys.stdout.flush()
            continue
        if not quiet:
            print(describe(p))
            sys.stdout.flush()
        if mode == "silent":
            continue
        handled = pings.handle(p) if pings else None
        if handled is None and directory:
            handled = directory.handle(p)
        if directory and handled is None:
            import relay_billing
            import relay_upgrade
            handled = relay_billing.handle(p, directory.events)
            if handled is None:
                handled = relay_upgrade.handle(p, directory.events)
            if handled is None:
                import relay_directory
                handled = relay_directory.handle(p, directory.events)
        if handled is None and mode in AFTER_CONNECT_MODES:
            import relay_directory
            import relay_upgrade
            log = sync.events if sync is not None and sync.events is not None else _Unlogged()
            handled = relay_directory.handle_brand(p, log)
            if handled is None:
                handled = relay_upgrade.handle_no_update(p, log)
        if handled is None and mode in RESOURCE_MODES:
            import relay_resource
            handled = relay_resource.handle(p, directory.events if directory else _Printed())
        if handled is not None:
            for a in handled:
                conn.sendall(rc.encode_packet(a, key))
            if directory:
                key = directory.link_key() or key
            if p.get("flags", 0) & 0x001 and not p.get("flags", 0) & 0x010:
                conn.sendall(rc.encode_packet({"op": "ack", "src": p["dst"], "dst": p["src"], "ids": [p["id"]]}, key))
            first = endpoint.start(directory.device_address, 2000) if endpoint and directory and directory.device_key \
                else None
            if first:
                conn.sendall(rc.encode_packet(*first))
            continue
        answers = transfers.handle(p) if transfers else None
        if answers is not None:
            for a in answers:
                conn.sendall(rc.encode_packet(a, key))
            if transfers.cut_now():
                break
            continue
        answers = sync.answer(p) if sync else _answers(p, key, mode)
        for a in answers:
            out = rc.encode_packet(a, key)
            if mode == "close-mid":
                conn.sendall(out[:len(out) // 2])
                conn.close()
                return
            conn.sendall(_misbehave(out, mode))
    conn.close()
