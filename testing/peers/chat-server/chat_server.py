#!/usr/bin/python3
"""Loopback stand-in for the messenger's chat server (nickname exchange).

Listens on 127.0.0.1 with a free port and prints one JSON line {"port": N};
serves until stdin closes. It shares no code with the client: frames and
messages are read and written here by hand (40-byte header: 36 bytes user
id, flags, type, big-endian payload length; payload AES-128-CBC/PKCS#7 under
--session-key, 64 hex digits: key then IV; protocol-buffer wire format).

Every request frame is appended to --records as one JSON line: uid, flags,
type, the decrypted message's fields ({"1": [...], "2": [...]}) or "error".
A NicknameRequest (type 18) is answered with a NicknameReply (type 19)
naming each user from --nicknames (a JSON object), Result code 200.
--mode changes the answer: "silent" (none), "close" (the connection closes),
"split" (the reply in pieces, the header cut in two), "type" (answered as
type 20), "nokey" (a payload that does not decipher).
"""

import argparse
import json
import socket
import sys
import threading
import time

from cryptography.hazmat.primitives import padding
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

ARGS = None
LOCK = threading.Lock()


def cipher():
    key = bytes.fromhex(ARGS.session_key)
    return Cipher(algorithms.AES(key[:16]), modes.CBC(key[16:32]))


def encrypt(data):
    padder = padding.PKCS7(128).padder()
    enc = cipher().encryptor()
    return enc.update(padder.update(data) + padder.finalize()) + enc.finalize()


def decrypt(data):
    dec = cipher().decryptor()
    unpadder = padding.PKCS7(128).unpadder()
    return unpadder.update(dec.update(data) + dec.finalize()) + unpadder.finalize()


def varint(value):
    value &= (1 << 64) - 1
    out = bytearray()
    while True:
        byte = value & 0x7F
        value >>= 7
        out.append(byte | (0x80 if value else 0))
        if not value:
            return bytes(out)


def read_varint(data, at):
    shift = value = 0
    while True:
        byte = data[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if not byte & 0x80:
            return value, at


def fields(data):
    """The message's fields as {number: [values]}: ints for varints, text
    for length-delimited ones."""
    out, at = {}, 0
    while at < len(data):
        key, at = read_varint(data, at)
        number, wire = key >> 3, key & 7
        if wire == 0:
            value, at = read_varint(data, at)
            if value >= 1 << 63:
                value -= 1 << 64
        elif wire == 2:
            length, at = read_varint(data, at)
            value = data[at:at + length].decode("utf-8", "replace")
            at += length
        else:
            raise ValueError("wire type %d" % wire)
        out.setdefault(str(number), []).append(value)
    return out


def record(key, data):
    return varint(key) + varint(len(data)) + data


def nickname_reply(msg_id, users):
    body = varint(1 << 3) + varint(msg_id)
    for user in users:
        name = ARGS.nicknames.get(user, "")
        item = record(1 << 3 | 2, user.encode())
        if name:
            item += record(2 << 3 | 2, name.encode())
        body += record(2 << 3 | 2, item)
    return body + record(3 << 3 | 2, varint(1 << 3) + varint(200))


def frame(kind, payload):
    uid = b"chat-server".ljust(36, b"\0")
    return uid + bytes([0, kind]) + len(payload).to_bytes(2, "big") + payload


def read_exactly(conn, count):
    data = b""
    while len(data) < count:
        part = conn.recv(count - len(data))
        if not part:
            return None
        data += part
    return data


def serve(conn):
    with conn:
        header = read_exactly(conn, 40)
        if header is None:
            return
        payload = read_exactly(conn, int.from_bytes(header[38:40], "big")) or b""
        entry = {"uid": header[:36].rstrip(b"\0").decode("utf-8", "replace"), "flags": header[36],
                 "type": header[37], "length": len(payload)}
        try:
            entry["fields"] = fields(decrypt(payload))
        except Exception as error:  # a payload that does not decipher or parse
            entry["error"] = str(error)
        with LOCK, open(ARGS.records, "a") as out:
            out.write(json.dumps(entry) + "\n")
        if ARGS.mode == "close" or "fields" not in entry:
            return
        if ARGS.mode == "silent":
            time.sleep(3600)
            return
        reply = nickname_reply(entry["fields"].get("1", [0])[0], entry["fields"].get("2", []))
        payload = b"\x01" * 16 if ARGS.mode == "nokey" else encrypt(reply)
        data = frame(20 if ARGS.mode == "type" else 19, payload)
        if ARGS.mode == "split":
            for piece in (data[:20], data[20:45], data[45:]):
                conn.sendall(piece)
                time.sleep(0.05)
        else:
            conn.sendall(data)
        time.sleep(0.2)


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--session-key", required=True)
    parser.add_argument("--records", required=True)
    parser.add_argument("--nicknames", default="{}")
    parser.add_argument("--mode", default="normal")
    ARGS = parser.parse_args()
    ARGS.nicknames = json.loads(ARGS.nicknames)
    server = socket.socket()
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", 0))
    server.listen(8)

    def accept():
        while True:
            conn, _ = server.accept()
            threading.Thread(target=serve, args=(conn,), daemon=True).start()

    threading.Thread(target=accept, daemon=True).start()
    print(json.dumps({"port": server.getsockname()[1]}), flush=True)
    sys.stdin.read()


if __name__ == "__main__":
    main()
