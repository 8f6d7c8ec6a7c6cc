"""The relay's resource server (host 7, content 6), written from the
resource exchange's description: a question (message 1) {1: version,
2: largest answer, 3: [one resource {102: base id, 103: provisioning id,
104: locale, 105: [content types]}]} is answered (message 2) with
{3: [{101: unique id, 102: base id, 105: "image/png", 107: size, 108: the
picture}]}, a small PNG of this emulator's own. The base id "missing" is
answered with the resource's error {0: Error(404, 0, "unknown resource")};
"empty" with no resource at all. Each question is logged as the event
"resource-get <base id> <provisioning id> <locale> types=<a,b>".
"""

import struct
import zlib

import relay_objects as ro

RESOURCE = 6
RESPONSE = 0x020
QUESTION, ANSWER = 1, 2


def _chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(rows):
    """A PNG (8-bit RGB, no interlace) of the rows of (r, g, b) pixels."""
    width, height = len(rows[0]), len(rows)
    raw = b"".join(b"\x00" + bytes(c for pixel in row for c in pixel) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            _chunk(b"IDAT", zlib.compress(raw)) + _chunk(b"IEND", b""))


# A 2x2 picture of the emulator's own, drawn here.
PICTURE = png([[(0xFF, 0, 0), (0, 0, 0xFF)]] * 2)


def handle(p, events):
    """Answers to a resource question; None when p is not one."""
    if p.get("op") != "data" or p.get("content") != RESOURCE:
        return None
    record, _ = ro.decode(bytes.fromhex(p.get("object", "")))
    asked = (record.get(3) or [{}])[0] if isinstance(record, dict) else {}
    base = asked.get(102, "-")
    types = asked.get(105) or []
    events.append("resource-get %s %s %s types=%s" % (base, asked.get(103, "-"), asked.get(104, "-"),
                                                     ",".join(str(t) for t in types)))
    if p["command"] != QUESTION:
        return []
    if base == "missing":
        resources = [{102: base, 0: ro.Error(404, 0, "unknown resource")}]
    elif base == "empty":
        resources = []
    else:
        resources = [{101: "res-" + base, 102: base, 105: "image/png", 107: len(PICTURE), 108: PICTURE}]
    return [{"op": "data", "src": p["dst"], "dst": p["src"], "id": p["id"], "prio": 1, "flags": RESPONSE,
             "codecs": p["codecs"], "content": RESOURCE, "command": ANSWER, "object": ro.encode({3: resources}).hex()}]
