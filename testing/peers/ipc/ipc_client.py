#!/usr/bin/python3
"""An IPC client of the sync engine's local servers, written apart from the
engine: binary framed packets (port 4005, and the packet observer on 4050)
and NUL-terminated XML documents (port 4006).

Values: None, bool, int (Integer), Short, Long, DateTime, str, bytes (blob),
list, dict with int keys (int-keyed record), ArrayMap, Error.

Command line:
  ipc_client.py call  --port P [--xml] CMD 'JSON-ARGS'   one request, prints the answer
  ipc_client.py listen --port P [--xml] [--count N]       prints packets as they come
JSON arguments: numbers are Integers; {"short": n}, {"long": n},
{"map": {"key": value}} for records (keys decimal or key names; a name
other than the ipc_ ones this client holds goes to the engine as a name,
which only the XML port reads).
"""

import argparse
import base64
import json
import socket
import struct
import sys
import xml.etree.ElementTree as ET

KEY_CMD, KEY_TYPE, KEY_ID, KEY_TOKEN, KEY_DATA, KEY_RESULT, KEY_ECHO, KEY_CONNECTION = range(0x10700A, 0x107012)
MAGIC = 0x6B76
KEY_NAMES = {"ipc_cmd": KEY_CMD, "ipc_type": KEY_TYPE, "ipc_id": KEY_ID, "ipc_token": KEY_TOKEN,
             "ipc_data": KEY_DATA, "ipc_result": KEY_RESULT}


class Short(int):
    pass


class Long(int):
    pass


class DateTime(int):
    pass


class ArrayMap(list):
    """Pairs of (key value, value)."""


class Error:
    def __init__(self, code, result, desc=None, nested=None):
        self.code, self.result, self.desc, self.nested = code, result, desc, nested

    def __repr__(self):
        return "Error(%d, 0x%08X, %r%s)" % (self.code, self.result & 0xFFFFFFFF, self.desc,
                                             ", nested=%r" % self.nested if self.nested else "")


class Closed(Exception):
    pass


# --- binary value form: a type tag, then big-endian data -------------------

def encode(value):
    if value is None:
        return b"\x00"
    if value is True:
        return b"\x01"
    if value is False:
        return b"\x02"
    if isinstance(value, Short):
        return b"\x03" + struct.pack(">h", value)
    if isinstance(value, DateTime):
        return b"\x07" + struct.pack(">q", value)
    if isinstance(value, Long):
        return b"\x05" + struct.pack(">q", value)
    if isinstance(value, int):
        return b"\x04" + struct.pack(">i", value)
    if isinstance(value, str):
        raw = value.encode("utf-8")
        return b"\x06\x01" + struct.pack(">I", len(raw)) + raw
    if isinstance(value, (bytes, bytearray)):
        return b"\x08" + struct.pack(">I", len(value)) + bytes(value)
    if isinstance(value, ArrayMap):
        return b"\x0a" + struct.pack(">I", len(value)) + b"".join(encode(k) + encode(v) for k, v in value)
    if isinstance(value, list):
        return b"\x09" + struct.pack(">I", len(value)) + b"".join(encode(v) for v in value)
    if isinstance(value, dict):
        named = [k for k in value if isinstance(k, str)]
        if named:
            raise ValueError("the binary port takes record keys as numbers, not names: %s" % ", ".join(named))
        return b"\x0b" + struct.pack(">I", len(value)) + b"".join(
            struct.pack(">I", k & 0xFFFFFFFF) + encode(v) for k, v in value.items())
    if isinstance(value, Error):
        return (b"\x0c" + struct.pack(">iI", value.code, value.result & 0xFFFFFFFF) + encode(value.desc)
                + encode(value.nested))
    raise TypeError("cannot encode %r" % (value,))


def decode(data, pos=0, depth=0):
    """One value from data at pos: (value, next position)."""
    if depth > 64:
        raise ValueError("nested too deep")
    tag = data[pos]
    pos += 1

    def take(n):
        if pos + n > len(data):
            raise ValueError("truncated value")
        return data[pos:pos + n]

    if tag == 0:
        return None, pos
    if tag in (1, 2):
        return tag == 1, pos
    if tag == 3:
        return Short(struct.unpack(">h", take(2))[0]), pos + 2
    if tag == 4:
        return struct.unpack(">i", take(4))[0], pos + 4
    if tag in (5, 7):
        v = struct.unpack(">q", take(8))[0]
        return (Long(v) if tag == 5 else DateTime(v)), pos + 8
    if tag == 6:
        enc = take(1)[0]
        pos += 1
        n = struct.unpack(">I", take(4))[0]
        pos += 4
        raw = take(n)
        text = raw.decode("utf-8") if enc == 1 else raw.decode("utf-16-le" if enc == 2 else "utf-16-be")
        return text, pos + n
    if tag == 8:
        n = struct.unpack(">I", take(4))[0]
        pos += 4
        return bytes(take(n)), pos + n
    if tag in (9, 10, 11):
        n = struct.unpack(">I", take(4))[0]
        pos += 4
        items = ArrayMap() if tag == 10 else ([] if tag == 9 else {})
        for _ in range(n):
            if tag == 11:
                key = struct.unpack(">I", data[pos:pos + 4])[0]
                pos += 4
                key = key - (1 << 32) if key >= 1 << 31 else key
                items[key], pos = decode(data, pos, depth + 1)
            elif tag == 10:
                k, pos = decode(data, pos, depth + 1)
                v, pos = decode(data, pos, depth + 1)
                items.append((k, v))
            else:
                v, pos = decode(data, pos, depth + 1)
                items.append(v)
        return items, pos
    if tag == 12:
        code, result = struct.unpack(">iI", take(8))
        pos += 8
        desc, pos = decode(data, pos, depth + 1)
        nested, pos = decode(data, pos, depth + 1)
        return Error(code, result, desc, nested), pos
    if tag == 13:
        return ("time-zone", struct.unpack(">12h", take(24))), pos + 24
    raise ValueError("unknown tag %d" % tag)


def frame(packet, header_size=8, magic=MAGIC):
    body = encode(packet)
    return struct.pack("<HHI", magic, header_size, len(body)) + body


# --- XML form ---------------------------------------------------------------

def to_xml(value):
    e = ET.Element("x")
    if value is None:
        e.tag = "jex-null"
    elif isinstance(value, bool):
        e.tag, e.text = "jex-bool", "true" if value else "false"
    elif isinstance(value, Short):
        e.tag, e.text = "jex-short", str(int(value))
    elif isinstance(value, DateTime):
        e.tag, e.text = "jex-date-time", str(int(value))
    elif isinstance(value, Long):
        e.tag, e.text = "jex-long", str(int(value))
    elif isinstance(value, int):
        e.tag, e.text = "jex-int", str(value)
    elif isinstance(value, str):
        e.tag, e.text = "jex-string", value
    elif isinstance(value, (bytes, bytearray)):
        e.tag, e.text = "jex-blob", base64.b64encode(bytes(value)).decode()
    elif isinstance(value, ArrayMap):
        e.tag = "jex-map"
        for k, v in value:
            entry = ET.SubElement(e, "jex-entry")
            entry.append(to_xml(k))
            entry.append(to_xml(v))
    elif isinstance(value, list):
        e.tag = "jex-list"
        for v in value:
            e.append(to_xml(v))
    elif isinstance(value, dict):
        e.tag = "jex-int-map"
        for k, v in value.items():
            entry = ET.SubElement(e, "jex-entry", key=str(k))
            entry.append(to_xml(v))
    elif isinstance(value, Error):
        e.tag = "jex-err"
        e.set("code", str(value.code))
        e.set("result", str(value.result - (1 << 32) if value.result >= 1 << 31 else value.result))
        if value.desc is not None:
            e.set("desc", value.desc)
        if value.nested is not None:
            e.append(to_xml(value.nested))
    return e


def from_xml(e):
    t, text = e.tag, e.text or ""
    if t == "jex-null":
        return None
    if t == "jex-bool":
        return text.strip() == "true"
    if t == "jex-short":
        return Short(int(text))
    if t == "jex-int":
        return int(text)
    if t == "jex-long":
        return Long(int(text))
    if t == "jex-date-time":
        return DateTime(int(text))
    if t == "jex-string":
        return text
    if t in ("jex-blob", "jex-buffer"):
        return base64.b64decode(text)
    if t == "jex-list":
        return [from_xml(c) for c in e]
    if t == "jex-map":
        return ArrayMap((from_xml(entry[0]), from_xml(entry[1]) if len(entry) > 1 else None) for entry in e)
    if t == "jex-int-map":
        out = {}
        for entry in e:
            key = entry.get("key", "0")
            k = int(key) if key.lstrip("-").isdigit() else KEY_NAMES.get(key, 0)
            out[k] = from_xml(entry[0]) if len(entry) else None
        return out
    if t == "jex-err":
        result = int(e.get("result", "0")) & 0xFFFFFFFF
        return Error(int(e.get("code", "0")), result, e.get("desc"), from_xml(e[0]) if len(e) else None)
    return ("unknown", t)


def xml_document(packet):
    return b'<?xml version="1.0" encoding="UTF-8"?>' + ET.tostring(to_xml(packet), encoding="utf-8") + b"\x00"


# --- the client ---------------------------------------------------------------

class Client:
    def __init__(self, port, xml=False, host="127.0.0.1", timeout=10.0, receive_buffer=None):
        """receive_buffer: the socket's receive buffer in bytes, set before
        it connects (a small one keeps what the engine sends on its side)."""
        self.xml = xml
        if receive_buffer is None:
            self.sock = socket.create_connection((host, port), timeout=timeout)
        else:
            self.sock = socket.socket()
            self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, receive_buffer)
            self.sock.settimeout(timeout)
            self.sock.connect((host, port))
        self.buffer = b""

    def close(self):
        self.sock.close()

    def send_raw(self, data):
        self.sock.sendall(data)

    def send(self, packet):
        self.send_raw(xml_document(packet) if self.xml else frame(packet))

    def request(self, command, args, packet_id=None, token=None, echo=None, extra=None, data_missing=False):
        packet = {KEY_CMD: command, KEY_TYPE: 0}
        if not data_missing:
            packet[KEY_DATA] = args
        for key, value in ((KEY_ID, packet_id), (KEY_TOKEN, token), (KEY_ECHO, echo)):
            if value is not None:
                packet[key] = value
        packet.update(extra or {})
        self.send(packet)

    def _fill(self):
        chunk = self.sock.recv(65536)
        if not chunk:
            raise Closed()
        self.buffer += chunk

    def receive(self):
        """The next packet the engine sends."""
        while True:
            if self.xml:
                end = self.buffer.find(b"\x00")
                if end >= 0:
                    doc, self.buffer = self.buffer[:end], self.buffer[end + 1:]
                    if not doc:
                        continue
                    return from_xml(ET.fromstring(doc))
            elif len(self.buffer) >= 8:
                magic, size, length = struct.unpack("<HHI", self.buffer[:8])
                if magic != MAGIC or size != 8:
                    raise ValueError("bad frame from the engine")
                if len(self.buffer) >= 8 + length:
                    body, self.buffer = self.buffer[8:8 + length], self.buffer[8 + length:]
                    value, used = decode(body)
                    if used != length:
                        raise ValueError("trailing bytes in a frame")
                    return value
            self._fill()

    def receive_response(self):
        """The next response, keeping the events that came before it."""
        events = []
        while True:
            packet = self.receive()
            if packet.get(KEY_TYPE) == 1:
                return packet, events
            events.append(packet)

    def call(self, command, args, **kw):
        self.request(command, args, **kw)
        return self.receive_response()[0]

    def is_closed(self, timeout=10.0):
        """True once the engine closed the connection (data before is dropped)."""
        self.sock.settimeout(timeout)
        try:
            while True:
                if not self.sock.recv(65536):
                    return True
        except ConnectionResetError:
            return True
        except socket.timeout:
            return False


def from_json(value):
    if isinstance(value, dict):
        if "short" in value:
            return Short(value["short"])
        if "long" in value:
            return Long(value["long"])
        if "map" in value:
            # A name this client does not hold goes to the engine as it is:
            # the XML port reads record keys by their names too.
            return {(int(k) if k.lstrip("-").isdigit() else KEY_NAMES.get(k, k)): from_json(v)
                    for k, v in value["map"].items()}
    if isinstance(value, list):
        return [from_json(v) for v in value]
    return value


def show(packet):
    names = {v: k for k, v in KEY_NAMES.items()}
    return "{" + ", ".join("%s: %r" % (names.get(k, hex(k)), v) for k, v in packet.items()) + "}"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="mode", required=True)
    call = sub.add_parser("call")
    call.add_argument("command")
    call.add_argument("args", nargs="?", default="[]")
    listen = sub.add_parser("listen")
    listen.add_argument("--count", type=int, default=0)
    for p in (call, listen):
        p.add_argument("--port", type=int, required=True)
        p.add_argument("--xml", action="store_true")
    options = parser.parse_args()
    client = Client(options.port, options.xml, timeout=None if options.mode == "listen" else 10.0)
    if options.mode == "call":
        print(show(client.call(options.command, from_json(json.loads(options.args)), packet_id=1)))
        return 0
    seen = 0
    try:
        while not options.count or seen < options.count:
            print(show(client.receive()), flush=True)
            seen += 1
    except Closed:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
