"""Reader and writer of the relay link format, written from the format
description alone (it shares no code with the engine).

A packet is described as a dict:
  op        "data" | "ack" | "nack" | "ping" | "pack" | "status"
  version   protocol version (default 1)
  src, dst  [noc_word, host_word]
  hint      relay id hint byte
  size      total size; computed when absent (a wrong value may be given)
data:   id, prio, flags (data flags, unshifted), seq (ordered only),
        codecs (endpoint order, first applied first), content, command,
        object (hex of the serialised object), first_block (hex, optional
        AES first block), without_encryption (bool)
        Decoding adds: wire (codec ids as on the wire), payload (hex of
        the whole plain payload), encrypted (bool)
ack/pack: ids      nack: entries [[id, [noc, host], reason], ...]
ping:   id, ping_flags, route [[noc, host], ...]
status: id, status_flags, ids
"""

import hashlib
import hmac
import os
import struct
import zlib

from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

MAGIC = 0x6B76
KEEPALIVE = 0xDADA
HEADER = 25
OPCODES = {"data": 0, "ack": 1, "nack": 2, "ping": 3, "pack": 4, "status": 5}
NAMES = {v: k for k, v in OPCODES.items()}
ZLIB, AES, HMAC_MD5, HMAC_SHA1 = 0x20, 0x40, 0x60, 0x61
KEYED = (AES, HMAC_MD5, HMAC_SHA1)
ORDERED = 0x008
PING_ROUTE = 0x02
STATUS_LIST = 0x02


class FormatError(Exception):
    pass


def _aes(key, iv=b"\0" * 16):
    return Cipher(algorithms.AES(key), modes.CBC(iv))


def encode_codec(codec, key, data, first_block=None):
    if codec == ZLIB:
        return zlib.compress(data)
    if codec == AES:
        block = first_block if first_block is not None else os.urandom(16)
        pad = 16 - len(data) % 16
        enc = _aes(key).encryptor()
        return enc.update(block + data + bytes([pad]) * pad) + enc.finalize()
    if codec in (HMAC_MD5, HMAC_SHA1):
        algo = "md5" if codec == HMAC_MD5 else "sha1"
        return data + hmac.new(key, data, algo).digest()[:16]
    raise FormatError("unsupported codec %d" % codec)


def decode_codec(codec, key, data, info):
    if codec == ZLIB:
        try:
            return zlib.decompress(data)
        except zlib.error as e:
            raise FormatError("zlib: %s" % e)
    if codec == AES:
        if len(data) < 32 or len(data) % 16:
            raise FormatError("bad AES length %d" % len(data))
        dec = _aes(key).decryptor()
        plain = dec.update(data) + dec.finalize()
        pad = plain[-1]
        if pad < 1 or pad > 16 or plain[-pad:] != bytes([pad]) * pad:
            raise FormatError("bad padding")
        info["first_block"] = plain[:16].hex()
        info["encrypted"] = True
        return plain[16:-pad]
    if codec in (HMAC_MD5, HMAC_SHA1):
        if len(data) < 16:
            raise FormatError("HMAC trailer missing")
        algo = "md5" if codec == HMAC_MD5 else "sha1"
        body, mac = data[:-16], data[-16:]
        if not hmac.compare_digest(hmac.new(key, body, algo).digest()[:16], mac):
            raise FormatError("wrong HMAC")
        return body
    raise FormatError("unknown codec %d" % codec)


def _addr(a):
    return struct.pack(">II", a[0], a[1])


def _codec_id(c):
    return struct.pack(">H", c) if c & 0xE000 else bytes([c])


def encode_body(p, key):
    op = p["op"]
    if op == "data":
        flags = p.get("flags", 0)
        out = struct.pack(">HH", p["id"], (p.get("prio", 1) & 3) | (flags << 2))
        if flags & ORDERED:
            out += struct.pack(">H", p.get("seq", 0))
        codecs = [c for c in p.get("codecs", [])
                  if not (p.get("without_encryption") and c in KEYED)]
        payload = struct.pack(">HH", p["content"], p["command"]) + bytes.fromhex(p.get("object", ""))
        fb = bytes.fromhex(p["first_block"]) if "first_block" in p else None
        for c in codecs:
            payload = encode_codec(c, key, payload, fb)
        wire = b"".join(_codec_id(c) for c in reversed(codecs))
        return out + bytes([len(wire)]) + wire + payload
    if op in ("ack", "pack"):
        return b"".join(struct.pack(">H", i) for i in p["ids"])
    if op == "nack":
        return b"".join(struct.pack(">H", e[0]) + _addr(e[1]) + bytes([e[2]]) for e in p["entries"])
    if op == "ping":
        return struct.pack(">HH", p["id"], p["ping_flags"]) + b"".join(_addr(a) for a in p.get("route", []))
    if op == "status":
        return struct.pack(">HH", p["id"], p["status_flags"]) + b"".join(struct.pack(">H", i) for i in p.get("ids", []))
    raise FormatError("unknown op %s" % op)


def encode_packet(p, key=b""):
    body = encode_body(p, key)
    size = p.get("size", HEADER + len(body))
    opcode = p.get("opcode", OPCODES.get(p["op"], 0))
    head = struct.pack(">HBBI", p.get("magic", MAGIC), p.get("version", 1), opcode, size)
    return head + _addr(p["src"]) + _addr(p["dst"]) + bytes([p.get("hint", 0)]) + body


def decode_header(b):
    if len(b) < HEADER:
        raise FormatError("short header")
    magic, version, opcode, size = struct.unpack(">HBBI", b[:8])
    if magic != MAGIC:
        raise FormatError("bad magic 0x%04x" % magic)
    if size < HEADER:
        raise FormatError("size %d below the header" % size)
    src = list(struct.unpack(">II", b[8:16]))
    dst = list(struct.unpack(">II", b[16:24]))
    return {"version": version, "opcode": opcode, "op": NAMES.get(opcode, "unknown"),
            "size": size, "src": src, "dst": dst, "hint": b[24]}


def decode_body(p, body, key):
    op = p["op"]
    n = len(body)
    if op == "data":
        if n < 5:
            raise FormatError("short data body")
        pid, word = struct.unpack(">HH", body[:4])
        p.update(id=pid, prio=word & 3, flags=word >> 2)
        pos = 4
        if p["flags"] & ORDERED:
            if n < pos + 2:
                raise FormatError("short sequence")
            p["seq"] = struct.unpack(">H", body[pos:pos + 2])[0]
            pos += 2
        length = body[pos]
        pos += 1
        if n < pos + length:
            raise FormatError("short codec list")
        wire, end = [], pos + length
        while pos < end:
            c = body[pos]
            pos += 1
            if c & 0xE0 == 0xE0:
                if pos == end:
                    raise FormatError("codec descriptor ended")
                c = (c << 8) | body[pos]
                pos += 1
            wire.append(c)
        info = {"encrypted": False}
        payload = body[pos:]
        for c in wire:
            payload = decode_codec(c, key, payload, info)
        if len(payload) < 4:
            raise FormatError("short payload")
        content, command = struct.unpack(">HH", payload[:4])
        p.update(wire=wire, codecs=list(reversed(wire)), content=content, command=command,
                 object=payload[4:].hex(), payload=payload.hex(), **info)
    elif op in ("ack", "pack"):
        p["ids"] = [struct.unpack(">H", body[i:i + 2])[0] for i in range(0, n - n % 2, 2)]
    elif op == "nack":
        p["entries"] = [[struct.unpack(">H", body[i:i + 2])[0], list(struct.unpack(">II", body[i + 2:i + 10])),
                         body[i + 10]] for i in range(0, n - n % 11, 11)]
    elif op == "ping":
        if n < 4:
            raise FormatError("short ping")
        p["id"], p["ping_flags"] = struct.unpack(">HH", body[:4])
        p["route"] = [list(struct.unpack(">II", body[i:i + 8])) for i in range(4, n - (n - 4) % 8, 8)] \
            if p["ping_flags"] & PING_ROUTE else []
    elif op == "status":
        if n < 4:
            raise FormatError("short status")
        p["id"], p["status_flags"] = struct.unpack(">HH", body[:4])
        p["ids"] = [struct.unpack(">H", body[i:i + 2])[0] for i in range(4, n - n % 2, 2)]
    return p


def decode_packet(b, key=b""):
    p = decode_header(b)
    if len(b) != p["size"]:
        raise FormatError("packet is %d bytes, header says %d" % (len(b), p["size"]))
    return decode_body(p, b[HEADER:], key)
