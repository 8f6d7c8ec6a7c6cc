"""The engine's binary object encoding, written from its description: a
type byte, then the value (numbers big-endian).

  0 null; 1 true; 2 false; 3 short (2 bytes); 4 integer (4); 5 long (8);
  6 string: encoding byte (1 = UTF-8), byte count (4), bytes;
  7 date-time: milliseconds since 1970 (8);
  8 blob: byte count (4), bytes; 9 list: count (4), objects;
  11 integer-keyed map: count (4), then key (4) and object each;
  12 error: code (4), result (4), description object, nested object.

Python values: None, bool, Short(v), int (an integer), Long(v), DateTime(ms), str,
bytes (a blob), list, dict with int keys (a map), Error(code, result, text).
"""

import struct


class Short(int):
    pass


class Long(int):
    pass


class DateTime(int):
    pass


class Error:
    def __init__(self, code, result, text=None):
        self.code, self.result, self.text = code, result, text

    def __repr__(self):
        return "Error(%d, %#x, %r)" % (self.code, self.result, self.text)


def encode(v):
    if v is None:
        return b"\0"
    if v is True:
        return b"\1"
    if v is False:
        return b"\2"
    if isinstance(v, Short):
        return b"\3" + struct.pack(">h", v)
    if isinstance(v, Long):
        return b"\5" + struct.pack(">q", v)
    if isinstance(v, DateTime):
        return b"\7" + struct.pack(">q", v)
    if isinstance(v, int):
        return b"\4" + struct.pack(">i", v)
    if isinstance(v, str):
        data = v.encode("utf-8")
        return b"\6\1" + struct.pack(">I", len(data)) + data
    if isinstance(v, (bytes, bytearray)):
        return b"\x08" + struct.pack(">I", len(v)) + bytes(v)
    if isinstance(v, list):
        return b"\x09" + struct.pack(">I", len(v)) + b"".join(encode(x) for x in v)
    if isinstance(v, dict):
        return b"\x0b" + struct.pack(">I", len(v)) + b"".join(
            struct.pack(">i", k) + encode(x) for k, x in v.items())
    if isinstance(v, Error):
        return b"\x0c" + struct.pack(">iI", v.code, v.result & 0xFFFFFFFF) + encode(v.text) + encode(None)
    raise ValueError("cannot encode %r" % (v,))


def decode(data):
    """The object and the number of bytes it took."""
    v, at = _decode(data, 0)
    return v, at


def _need(data, at, n):
    if at + n > len(data):
        raise ValueError("object truncated")


def _decode(data, at):
    _need(data, at, 1)
    tag = data[at]
    at += 1
    if tag == 0:
        return None, at
    if tag in (1, 2):
        return tag == 1, at
    if tag == 3:
        _need(data, at, 2)
        return Short(struct.unpack(">h", data[at:at + 2])[0]), at + 2
    if tag == 4:
        _need(data, at, 4)
        return struct.unpack(">i", data[at:at + 4])[0], at + 4
    if tag == 5:
        _need(data, at, 8)
        return Long(struct.unpack(">q", data[at:at + 8])[0]), at + 8
    if tag == 7:
        _need(data, at, 8)
        return DateTime(struct.unpack(">q", data[at:at + 8])[0]), at + 8
    if tag == 6:
        _need(data, at, 5)
        n = struct.unpack(">I", data[at + 1:at + 5])[0]
        _need(data, at + 5, n)
        return data[at + 5:at + 5 + n].decode("utf-8"), at + 5 + n
    if tag == 8:
        _need(data, at, 4)
        n = struct.unpack(">I", data[at:at + 4])[0]
        _need(data, at + 4, n)
        return bytes(data[at + 4:at + 4 + n]), at + 4 + n
    if tag == 9:
        _need(data, at, 4)
        n = struct.unpack(">I", data[at:at + 4])[0]
        at += 4
        out = []
        for _ in range(n):
            v, at = _decode(data, at)
            out.append(v)
        return out, at
    if tag == 11:
        _need(data, at, 4)
        n = struct.unpack(">I", data[at:at + 4])[0]
        at += 4
        out = {}
        for _ in range(n):
            _need(data, at, 4)
            k = struct.unpack(">i", data[at:at + 4])[0]
            v, at = _decode(data, at + 4)
            out[k] = v
        return out, at
    if tag == 12:
        _need(data, at, 8)
        code, result = struct.unpack(">iI", data[at:at + 8])
        text, at = _decode(data, at + 8)
        _, at = _decode(data, at)
        return Error(code, result, text), at
    raise ValueError("unknown object tag %d" % tag)
