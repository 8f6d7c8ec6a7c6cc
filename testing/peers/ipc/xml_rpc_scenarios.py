#!/usr/bin/python3
"""A local client of the engine's XML RPC server, written from the
interface's description: documents of UTF-8 XML each ended by a zero byte,
"req" and "evt" to the engine, "resp" and "evt" back, each answer starting
with the declaration. It checks that the server listens on the loopback
address only (/proc/net/tcp), sends eight documents in one write (routed by
account and content, malformed ones and ones nobody handles answered at
once with rc 5001, 5002 or 5003, a request answered "Queued" with task id
150), then two events: the first makes the handler give task 150's final
answer, the second makes the engine send an event. Prints "passed" or the
first difference and exits 1.

xml_rpc_scenarios.py PORT
"""

import socket
import sys
import xml.etree.ElementTree as ET

DECLARATION = b'<?xml version="1.0" encoding="ISO-8859-1"?>'
QUEUED = 0x00010003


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


def main():
    port = int(sys.argv[1])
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
                 b'<hello cid="1" cmd="1"/>']                    # neither a request nor an event
    sock.sendall(b"".join(d + b"\0" for d in documents))
    expect(reader, "resp", {"iid": "1", "cid": "258", "cmd": "7", "rc": str(QUEUED), "tid": "150", "tkn": "t7"})
    expect(reader, "resp", {"iid": None, "cid": "258", "cmd": "5", "rc": "0", "tkn": "t5"})
    expect(reader, "resp", {"cid": "0", "cmd": "1", "rc": "5001", "tkn": "t1", "ver": "1.0"})
    expect(reader, "resp", {"cid": "0", "cmd": "0", "rc": "5001", "tkn": None})
    expect(reader, "resp", {"cid": "999", "cmd": "2", "rc": "5003"})
    expect(reader, "resp", {"cid": "258", "cmd": "4", "rc": "5002", "tkn": "t4"})
    expect(reader, "resp", {"cid": "258", "cmd": "3", "rc": "5003"})
    expect(reader, "resp", {"cid": "1", "cmd": "1", "rc": "5001"})
    # The connection stays: task 150's final answer comes on it.
    sock.sendall(b'<evt iid="1" cid="258" cmd="9"/>\0')
    expect(reader, "resp", {"iid": "1", "cid": "258", "cmd": "7", "rc": "0", "tid": "150", "tkn": "t7"})
    sock.sendall(b'<evt iid="1" cid="258" cmd="10"/>\0')
    event = expect(reader, "evt", {"iid": "1", "cid": "258", "eid": "42"})
    if not (event.get("tkn") or "").isdigit() or int(event.get("tkn")) < 1:
        fail("an event without its number: %r" % dict(event.attrib))
    sock.close()
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
