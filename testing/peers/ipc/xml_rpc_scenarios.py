#!/usr/bin/python3
"""A local client of the engine's XML RPC server, written from the
interface's description: documents of UTF-8 XML each ended by a zero byte,
"req" and "evt" to the engine, "resp" and "evt" back, each answer starting
with the declaration. Prints "passed" or the first difference and exits 1.

routing: the server listens on the loopback address only (/proc/net/tcp);
seventeen documents in one write (routed by account and content,
malformed ones, ones nobody handles and ones whose account or content id
is out of range, in 32 bits too, answered at once with rc 5001, 5002 or
5003, an id that is not a number 5001, a request answered "Queued" with
task id 150, a request without a token answered without one), then two
events: the first makes the handler
give task 150's final answer, the second makes the engine send an event.

unread: one client asks for a flood of events (event 11) and reads
nothing; a second one reads everything and has a request answered every
0.2 s until the flood's last event (event id 12). The first is cut off
with less than half the flood on its way to it.

long: a client reads an answer of 4 MB slowly while another has the
engine send an event to every client between its reads: the answer comes
whole, every event after it, and its next request is answered.

unended: one client sends a request 200 MB long (no zero byte for all that
time), then its zero byte and a request; the long one is answered 5001
(content and command 0) and the next one as usual, while a second client
has a request answered every 0.2 s: one at least once the long one's
second megabyte went, one once its hundred and first went and one once
its last went (each waited for, however fast the bytes go).

shared: 64 clients each send 1000 KB of a request that has not ended,
one after the other, to a server that holds at most 8 MB of such
documents for all its clients; then each in turn ends its request and
sends another. Some are held and answered as usual, others are answered
5001 (content and command 0) as their document takes the server past its
bound, and every one's next request is answered, while a further client
has a request answered every 0.2 s.

adapter TASK: the client core's adapter registered for account 0: RPC 7
is answered "Unsupported", RPC 95 for a task that does not run "Not
found", and RPC 95 for TASK once that task was cancelled.

xml_rpc_scenarios.py PORT [routing | unread | long | unended | shared | adapter TASK]
"""

import socket
import sys
import threading
import time
import xml.etree.ElementTree as ET

DECLARATION = b'<?xml version="1.0" encoding="ISO-8859-1"?>'
QUEUED = 0x00010003
UNSUPPORTED = 0xC0010003
NOT_FOUND = 0xC0010005
# How long a served client waits for an answer at most.
ANSWER_BOUND = 30


def fail(text):
    print("FAILED:", text)
    sys.exit(1)


def listening_on_loopback_only(port):
    """The local addresses that listen on the port (hexadecimal, as the
    kernel writes them)."""
    found = []
    with open("/proc/net/tcp") as f:
        for line in f.readlines()[1:]:
            fields = line.split()
            address, hex_port = fields[1].split(":")
            if int(hex_port, 16) == port and fields[3] == "0A":
                found.append(address)
    return found


class Reader:
    def __init__(self, sock):
        self.sock, self.buffer = sock, b""

    def document(self):
        while b"\0" not in self.buffer:
            chunk = self.sock.recv(65536)
            if not chunk:
                fail("the engine closed the connection")
            self.buffer += chunk
        doc, self.buffer = self.buffer.split(b"\0", 1)
        if not doc.startswith(DECLARATION):
            fail("an answer without the declaration: %r" % doc)
        return ET.fromstring(doc)


def expect(reader, tag, wanted):
    element = reader.document()
    got = {k: element.get(k) for k in wanted}
    if element.tag != tag or got != wanted:
        fail("wanted <%s %r>, got <%s %r>" % (tag, wanted, element.tag, dict(element.attrib)))
    return element




def routing(port):
    addresses = listening_on_loopback_only(port)
    if addresses != ["0100007F"]:
        fail("the server listens on %r, not on 127.0.0.1 alone" % addresses)
    sock = socket.create_connection(("127.0.0.1", port), timeout=30)
    reader = Reader(sock)
    documents = [b'<req iid="1" cid="258" cmd="7" tkn="t7"/>',   # queued as task 150
                 b'<req cid="258" cmd="5" tkn="t5"/>',           # account 0: another handler
                 b'<req cmd="1" tkn="t1"/>',                     # no content id
                 b'not xml <',                                   # no document
                 b'<req iid="1" cid="999" cmd="2"/>',            # nobody handles content 999
                 b'<req iid="1" cid="258" cmd="4" tkn="t4"/>',   # the handler fails
                 b'<req iid="1" cid="258" cmd="3"/>',            # the handler refuses an argument
                 b'<hello cid="1" cmd="1"/>',                    # neither a request nor an event
                 b'<req iid="257" cid="258" cmd="6" tkn="a"/>',  # account 257 is not account 1
                 b'<req iid="-1" cid="258" cmd="6" tkn="b"/>',   # nor is account -1
                 b'<req iid="1" cid="65794" cmd="6" tkn="c"/>',  # content 65794 is not 258
                 b'<req iid="4294967297" cid="258" cmd="6" tkn="d"/>',  # 2^32 + 1 is not 1
                 b'<req iid="1" cid="4294967554" cmd="6" tkn="e"/>',  # nor 2^32 + 258 content 258
                 b'<req iid="1" cid="258" cmd="4294967302" tkn="f"/>',  # no command is 2^32 + 6
                 b'<req iid="1x" cid="258" cmd="6" tkn="g"/>',  # "1x" is no account id
                 b'<evt iid="4294967297" cid="258" cmd="10"/>',  # an event reaches nobody either
                 b'<req iid="1" cid="258" cmd="8"/>']  # no token: none in the answer
    sock.sendall(b"".join(d + b"\0" for d in documents))
    expect(reader, "resp", {"iid": "1", "cid": "258", "cmd": "7", "rc": str(QUEUED), "tid": "150", "tkn": "t7"})
    expect(reader, "resp", {"iid": None, "cid": "258", "cmd": "5", "rc": "0", "tkn": "t5"})
    expect(reader, "resp", {"cid": "0", "cmd": "1", "rc": "5001", "tkn": "t1", "ver": "1.0"})
    expect(reader, "resp", {"cid": "0", "cmd": "0", "rc": "5001", "tkn": None})
    expect(reader, "resp", {"cid": "999", "cmd": "2", "rc": "5003"})
    expect(reader, "resp", {"cid": "258", "cmd": "4", "rc": "5002", "tkn": "t4"})
    expect(reader, "resp", {"cid": "258", "cmd": "3", "rc": "5003"})
    expect(reader, "resp", {"cid": "1", "cmd": "1", "rc": "5001"})
    expect(reader, "resp", {"cid": "258", "cmd": "6", "rc": "5003", "tkn": "a"})
    expect(reader, "resp", {"cid": "258", "cmd": "6", "rc": "5003", "tkn": "b"})
    expect(reader, "resp", {"cid": "65794", "cmd": "6", "rc": "5003", "tkn": "c"})
    expect(reader, "resp", {"cid": "258", "cmd": "6", "rc": "5003", "tkn": "d"})
    expect(reader, "resp", {"cid": "4294967554", "cmd": "6", "rc": "5003", "tkn": "e"})
    expect(reader, "resp", {"cid": "258", "cmd": "4294967302", "rc": "5001", "tkn": "f"})
    expect(reader, "resp", {"cid": "258", "cmd": "6", "rc": "5001", "tkn": "g"})
    expect(reader, "resp", {"cid": "258", "cmd": "10", "rc": "5003"})
    expect(reader, "resp", {"iid": "1", "cid": "258", "cmd": "8", "rc": "0", "tkn": None})
    # The connection stays: task 150's final answer comes on it.
    sock.sendall(b'<evt iid="1" cid="258" cmd="9"/>\0')
    expect(reader, "resp", {"iid": "1", "cid": "258", "cmd": "7", "rc": "0", "tid": "150", "tkn": "t7"})
    sock.sendall(b'<evt iid="1" cid="258" cmd="10"/>\0')
    event = expect(reader, "evt", {"iid": "1", "cid": "258", "eid": "42"})
    if not (event.get("tkn") or "").isdigit() or int(event.get("tkn")) < 1:
        fail("an event without its number: %r" % dict(event.attrib))
    sock.close()


class ServedClient(threading.Thread):
    """A client that reads everything and has a request answered every
    0.2 s, each within ANSWER_BOUND, until stop() or, given until_event,
    until that event id came (and the request then waiting was answered)."""

    def __init__(self, port, until_event=None):
        super().__init__(daemon=True)
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=ANSWER_BOUND)
        self.until_event, self.stopping = until_event, threading.Event()
        self.answered, self.events, self.event_bytes, self.failure = 0, 0, 0, None

    def run(self):
        buffer, seen_end = b"", False
        end_mark = b'eid="%d"' % self.until_event if self.until_event is not None else None
        try:
            while not self.stopping.is_set():
                token = b"s%d" % self.answered
                self.sock.sendall(b'<req iid="1" cid="258" cmd="5" tkn="' + token + b'"/>\0')
                asked, answered = time.monotonic(), False
                while not answered:
                    while b"\0" not in buffer:
                        if time.monotonic() - asked > ANSWER_BOUND:
                            raise RuntimeError("request %s not answered within %d s" % (token, ANSWER_BOUND))
                        chunk = self.sock.recv(1 << 20)
                        if not chunk:
                            raise RuntimeError("the engine closed the connection")
                        buffer += chunk
                    doc, buffer = buffer.split(b"\0", 1)
                    if doc.startswith(DECLARATION + b"<resp"):
                        element = ET.fromstring(doc)
                        if element.get("tkn") != token.decode() or element.get("rc") != "0":
                            raise RuntimeError("an answer %r" % dict(element.attrib))
                        answered = True
                    elif end_mark and end_mark in doc:
                        seen_end = True
                    else:
                        self.events += 1
                        self.event_bytes += len(doc) + 1
                self.answered += 1
                if seen_end:
                    return
                time.sleep(0.2)
        except (OSError, RuntimeError) as e:
            self.failure = str(e)

    def wait_answer(self):
        """Waits until one more request of this client is answered than
        had been when called (ANSWER_BOUND at most)."""
        before, deadline = self.answered, time.monotonic() + ANSWER_BOUND
        while self.answered <= before and self.failure is None and self.is_alive():
            if time.monotonic() > deadline:
                fail("the other client had no answer within %d s (%d answered)" % (ANSWER_BOUND, self.answered))
            time.sleep(0.01)
        if self.answered <= before:
            fail("the other client was not served: %s (%d answered)" % (self.failure, self.answered))

    def stop(self):
        self.stopping.set()
        self.join(ANSWER_BOUND * 2)
        if self.is_alive() or self.failure or self.answered < 2:
            fail("the other client was not served throughout: %s (%d answered)" % (self.failure, self.answered))


def unread(port):
    silent = socket.socket()
    silent.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
    silent.connect(("127.0.0.1", port))
    served = ServedClient(port, until_event=12)
    served.start()
    silent.sendall(b'<evt iid="1" cid="258" cmd="11"/>\0')
    served.join(300)
    served.stop()
    if served.events < 120000:
        fail("the reading client had %d events of the flood" % served.events)
    # What was on its way is still there to read, then the end.
    silent.settimeout(ANSWER_BOUND)
    received = 0
    try:
        while True:
            chunk = silent.recv(1 << 20)
            if not chunk:
                break
            received += len(chunk)
    except ConnectionResetError:
        pass
    except socket.timeout:
        fail("the client that read nothing is still connected (%d bytes were waiting)" % received)
    if received >= served.event_bytes // 2:
        fail("the client that read nothing had %d bytes waiting of the flood's %d" % (received, served.event_bytes))


def long(port):
    """A client asks for an answer of 4 MB (command 6) and reads it slowly,
    while another client has the engine send an event to every client
    (event 10 makes event 42) between its reads: the long answer comes
    whole, the events after it, and the client's next request is
    answered."""
    reader_sock = socket.socket()
    reader_sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 65536)
    reader_sock.settimeout(ANSWER_BOUND)
    reader_sock.connect(("127.0.0.1", port))
    trigger = socket.create_connection(("127.0.0.1", port), timeout=ANSWER_BOUND)
    reader_sock.sendall(b'<req iid="1" cid="258" cmd="6" tkn="long"/>\0')
    reader, raised = Reader(reader_sock), 0
    while b"\0" not in reader.buffer:
        trigger.sendall(b'<evt iid="1" cid="258" cmd="10"/>\0')
        raised += 1
        time.sleep(0.01)
        try:
            chunk = reader_sock.recv(32768)
        except OSError as e:
            fail("the client reading a long answer was cut: %r" % e)
        if not chunk:
            fail("the client reading a long answer was cut after %d bytes" % len(reader.buffer))
        reader.buffer += chunk
    answer = reader.document()
    if answer.tag != "resp" or answer.get("tkn") != "long" or len(answer.get("text", "")) != 4 << 20:
        fail("the long answer: <%s %r>" % (answer.tag, dict(answer.attrib)))
    if raised < 50:
        fail("only %d events went while the long answer was read" % raised)
    events = 0
    reader_sock.sendall(b'<req iid="1" cid="258" cmd="5" tkn="after"/>\0')
    while True:
        element = reader.document()
        if element.tag == "resp":
            break
        events += element.tag == "evt" and element.get("eid") == "42"
    if element.get("tkn") != "after" or events != raised:
        fail("after the long answer: %d of %d events, then <%s %r>" % (events, raised, element.tag,
                                                                        dict(element.attrib)))


def unended(port):
    served = ServedClient(port)
    served.start()
    sock = socket.create_connection(("127.0.0.1", port), timeout=120)
    reader = Reader(sock)
    sock.sendall(b'<req iid="1" cid="258" cmd="5" tkn="long">')
    block = b"x" * (1 << 20)
    for n in range(200):
        sock.sendall(block)
        # Past its first megabyte (skipped from there), half-way and at
        # its last block the document is still coming: the other client
        # has a request answered then, however fast the bytes go.
        if n in (1, 100, 199):
            served.wait_answer()
    sock.sendall(b'</req>\0<req iid="1" cid="258" cmd="5" tkn="after"/>\0')
    expect(reader, "resp", {"cid": "0", "cmd": "0", "rc": "5001", "tkn": None})
    expect(reader, "resp", {"cid": "258", "cmd": "5", "rc": "0", "tkn": "after"})
    served.stop()
    sock.close()


def shared(port, clients=64):
    served = ServedClient(port)
    served.start()
    filler = b"x" * (1000 * 1024)
    socks = [socket.create_connection(("127.0.0.1", port), timeout=ANSWER_BOUND) for _ in range(clients)]
    for i, sock in enumerate(socks):
        sock.sendall(b'<req iid="1" cid="258" cmd="5" tkn="c%d">' % i + filler)
    held = refused = 0
    for i, sock in enumerate(socks):
        sock.sendall(b'</req>\0<req iid="1" cid="258" cmd="5" tkn="after%d"/>\0' % i)
        reader = Reader(sock)
        first = reader.document()
        got = {k: first.get(k) for k in ("cid", "cmd", "rc", "tkn")}
        if got == {"cid": "258", "cmd": "5", "rc": "0", "tkn": "c%d" % i}:
            held += 1
        elif got == {"cid": "0", "cmd": "0", "rc": "5001", "tkn": None}:
            refused += 1
        else:
            fail("client %d: its long request answered %r" % (i, dict(first.attrib)))
        expect(reader, "resp", {"cid": "258", "cmd": "5", "rc": "0", "tkn": "after%d" % i})
        sock.close()
    # Held together, the documents would be far past the server's bound:
    # some go, though those that come once others ended are held.
    if held < 1 or refused < 1:
        fail("%d of the %d long requests were held whole, %d refused" % (held, clients, refused))
    deadline = time.monotonic() + ANSWER_BOUND
    while served.answered < 2 and time.monotonic() < deadline:
        time.sleep(0.05)
    served.stop()


def adapter(port, task):
    sock = socket.create_connection(("127.0.0.1", port), timeout=ANSWER_BOUND)
    reader = Reader(sock)
    sock.sendall(b'<req cid="0" cmd="7" tkn="u"/>\0')
    expect(reader, "resp", {"cmd": "7", "rc": str(UNSUPPORTED), "tkn": "u"})
    sock.sendall(b'<req cid="0" cmd="95" tid="65000" tkn="n"/>\0')
    expect(reader, "resp", {"cmd": "95", "rc": str(NOT_FOUND), "tkn": "n"})
    sock.sendall(b'<req cid="0" cmd="95" tid="%d" tkn="c"/>\0' % task)
    expect(reader, "resp", {"cmd": "95", "rc": "0", "tkn": "c"})
    sock.close()


def main():
    port = int(sys.argv[1])
    scenario = sys.argv[2] if len(sys.argv) > 2 else "routing"
    if scenario == "adapter":
        adapter(port, int(sys.argv[3]))
    else:
        {"routing": routing, "unread": unread, "long": long, "unended": unended, "shared": shared}[scenario](port)
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
