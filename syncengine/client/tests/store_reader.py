#!/usr/bin/python3
"""Reads one of the engine's binary store files (the configuration or the
settings) on its own, from the format's description, and prints what it
holds as JSON.

File: a 20-byte header, "KBIN", then four little-endian 32-bit words:
version (1), checksum of the body, body length, 0; the body is one object.
Object: a type byte, then the value, numbers big-endian:
  0 null; 1 true; 2 false; 3 short (2); 4 integer (4); 5 long (8);
  6 string: encoding byte (1: UTF-8), byte count (4), bytes;
  7 date and time: milliseconds (8); 8 blob: byte count (4), bytes;
  9 list: count (4), objects; 10 map: count (4), key object and value
  object each; 11 integer-keyed map: count (4), key (4) and object each;
  12 error: code (4), result (4), description object, nested error object.

JSON: maps become objects whose keys are written "<type>:<value>" (for
example "i:12", "s:accounts"), blobs {"blob": hex}, shorts {"short": n},
longs {"long": n}, dates {"date": ms}, errors {"error": [code, result,
description, nested]}.

Usage: store_reader.py FILE  (exit 1 with a message on a damaged file)
"""

import json
import struct
import sys


class Damaged(Exception):
    pass


def need(data, at, n):
    if at + n > len(data):
        raise Damaged("object cut short at %d" % at)


def key_text(value):
    if isinstance(value, dict) and "short" in value:
        return "h:%d" % value["short"]
    if isinstance(value, dict) and "long" in value:
        return "l:%d" % value["long"]
    if isinstance(value, bool):
        return "b:%s" % value
    if isinstance(value, int):
        return "i:%d" % value
    if isinstance(value, str):
        return "s:" + value
    return "x:" + json.dumps(value)


def decode(data, at, depth=0):
    if depth > 64:
        raise Damaged("nested too deep")
    need(data, at, 1)
    kind = data[at]
    at += 1
    if kind == 0:
        return None, at
    if kind in (1, 2):
        return kind == 1, at
    if kind == 3:
        need(data, at, 2)
        return {"short": struct.unpack_from(">h", data, at)[0]}, at + 2
    if kind == 4:
        need(data, at, 4)
        return struct.unpack_from(">i", data, at)[0], at + 4
    if kind in (5, 7):
        need(data, at, 8)
        return {"long" if kind == 5 else "date": struct.unpack_from(">q", data, at)[0]}, at + 8
    if kind == 6:
        need(data, at, 5)
        encoding, size = data[at], struct.unpack_from(">I", data, at + 1)[0]
        at += 5
        need(data, at, size)
        if encoding != 1:
            raise Damaged("string encoding %d" % encoding)
        return data[at:at + size].decode("utf-8"), at + size
    if kind == 8:
        need(data, at, 4)
        size = struct.unpack_from(">I", data, at)[0]
        at += 4
        need(data, at, size)
        return {"blob": data[at:at + size].hex()}, at + size
    if kind == 9:
        need(data, at, 4)
        count = struct.unpack_from(">I", data, at)[0]
        at += 4
        items = []
        for _ in range(count):
            item, at = decode(data, at, depth + 1)
            items.append(item)
        return items, at
    if kind in (10, 11):
        need(data, at, 4)
        count = struct.unpack_from(">I", data, at)[0]
        at += 4
        entries = {}
        for _ in range(count):
            if kind == 11:
                need(data, at, 4)
                key = "i:%d" % struct.unpack_from(">i", data, at)[0]
                at += 4
            else:
                raw, at = decode(data, at, depth + 1)
                key = key_text(raw)
            entries[key], at = decode(data, at, depth + 1)
        return entries, at
    if kind == 12:
        need(data, at, 8)
        code, result = struct.unpack_from(">iI", data, at)
        description, at = decode(data, at + 8, depth + 1)
        nested, at = decode(data, at, depth + 1)
        return {"error": [code, result, description, nested]}, at
    raise Damaged("unknown type %d at %d" % (kind, at - 1))


def read(path):
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 20 or data[:4] != b"KBIN":
        raise Damaged("no store header")
    version, _checksum, length, zero = struct.unpack_from("<IIII", data, 4)
    if version != 1 or zero != 0 or length != len(data) - 20:
        raise Damaged("header does not match the body")
    value, end = decode(data, 20)
    if end != len(data):
        raise Damaged("%d bytes after the object" % (len(data) - end))
    return value


def main():
    try:
        print(json.dumps(read(sys.argv[1]), sort_keys=True))
    except (Damaged, OSError, UnicodeDecodeError) as e:
        print("store_reader: %s" % e, file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
