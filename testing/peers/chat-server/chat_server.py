#!/usr/bin/python3
"""Loopback stand-in for the messenger's chat server.

Listens on 127.0.0.1 with free ports and prints one JSON line
{"port": N, "port2": M, "control": C} (port2 with --listeners 2: the
secondary server); serves until stdin closes. It shares no code with the
client: frames and messages are read and written here by hand (40-byte
header: 36 bytes user id, flags, type, big-endian payload length; payload
AES-128-CBC/PKCS#7 under --session-key, 64 hex digits: key then IV;
protocol-buffer wire format from the field table SCHEMA below).

Every frame a client sends is appended to --records as one JSON line:
listener (0 primary, 1 secondary), uid, flags, type, length, the decrypted
message's raw fields ({"1": [...]}) and its fields by name ("message"), or
"error" when it does not decipher or parse.

Requests are answered as a server would (InitChatRequest with a new session
and result 1000, AllowChatRequest with its reply and an empty last delivery,
ChatRequest, EndChatRequest, InviteChatRequest, InvalidUserRequest with
result 1000; NicknameRequest with the names of --nicknames, result 200);
acknowledgements get no answer. --script (a JSON file) replaces the answer to
the k-th request of a type: {"replies": {"0": [ANSWER, ...]}}, where an
ANSWER is a list of frame descriptions or "silent", "close" or "reset" (the
connection is reset: closed with an RST, no FIN). A frame description:
{"type": 1, "message": {...}, "flags": 0, "plain": false, "raw": HEX,
"payload": HEX}; "message" values "$msgid" and "$sessionid" take the
request's; "raw" is appended to the serialised message (unknown or doubled
fields); "payload" replaces the whole payload as sent; "cut": N writes only
the frame's first N bytes, after which the server hangs up.
{"silent_from": {"C": K}} makes the C-th connection accepted (counted from
1 over both listeners) answer its first K requests and then nothing more,
while it stays open (a link gone silent); later connections are answered.

A text request (InitChatRequest or ChatRequest) carrying a msgid this
server has seen from the same sender is a repeat: it is recorded with
"repeat": true and answered (a repeated InitChatRequest in the session its
first copy opened), but delivered only once, so the demo users do not
answer it again. Every record carries "connection", the number of the
connection it came on.

--demo NAMES (JSON {user id: name}) makes the demo users of those ids
answer: a text sent to them (in an InitChatRequest or a ChatRequest) is
marked read by each after a second and answered by the first two of them
shortly after, in the same session; a picture, video or other file (a
message of another type than text) is answered with a word about it.

--state FILE keeps the count behind the session ids ("S<n>") and the demo
users' message ids across runs (JSON {"counter": n}, written aside and
renamed as it grows), so that a later run never hands out an id an earlier
one gave (a stored message of that id would take the new text).

--mode changes every answer: "silent" (none), "close" (the connection
closes after the first request), "split" (answers in pieces, the header cut
in two), "type" (answered as type 20), "nokey" (a payload that does not
decipher).

Control (HTTP on the control port, bodies JSON):
  POST /push {"frames": [frame, ...], "write": "separate"|"merged"|"split",
              "listener": 0}  frames to the newest connection of a listener
  POST /close {"listener": 0}  closes that connection
  GET /state  {"connections": [n0, n1], "open": [bool, bool]}
"""

import argparse
import http.server
import json
import os
import signal
import socket
import struct
import sys
import threading
import time
import weakref

from cryptography.hazmat.primitives import padding
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

ARGS = None
LOCK = threading.Lock()
SCRIPT = {}
COUNTS = {}
CONNECTIONS = [[], []]
ACCEPTED = [0, 0]
SESSIONS = [0]
SEEN = {}   # (sender, msgid) of the texts received -> the session they opened
WRITE_LOCKS = weakref.WeakKeyDictionary()   # connection -> its write lock

# Field tables of the chat protocol: name -> (number, kind); kind "*X" is a
# repeated X; int64, int32, enum, bool are varints; string and messages are
# length-delimited.
SCHEMA = {
    "Result": {"resultcode": (1, "int32"), "resultmsg": (2, "string")},
    "Nickname": {"user": (1, "string"), "nickname": (2, "string")},
    "InboxMessage": {"sender": (1, "string"), "receivers": (2, "*string"), "msgid": (3, "int64"),
                     "chatmsg": (4, "string"), "senttime": (5, "int64"), "msgtype": (6, "enum"),
                     "chattype": (7, "enum")},
    "DeliveryChatReplyItem": {"sender": (1, "string"), "receiver": (2, "string"), "msgid": (3, "int64"),
                              "msgtype": (4, "enum")},
    "AnswerbackItem": {"receiver": (1, "string"), "msgid": (2, "int64")},
    "ServerInfo": {"address": (1, "string"), "port": (2, "int32")},
    "ChangeMemberList": {"status": (1, "enum"), "member": (2, "string"), "name": (3, "string")},
    "InitChatRequest": {"msgid": (1, "int64"), "msgtype": (2, "enum"), "chattype": (3, "enum"),
                        "uid": (4, "string"), "imei": (5, "string"), "reservationtime": (6, "int64"),
                        "sender": (7, "string"), "receiver": (8, "*string"), "chatmsg": (9, "string")},
    "InitChatReply": {"msgid": (1, "int64"), "sessionid": (2, "string"), "msgreceivedtime": (3, "int64"),
                      "serverinfo": (4, "ServerInfo"), "result": (5, "Result")},
    "AllowChatRequest": {"msgid": (1, "int64"), "chattype": (2, "enum"), "sessionid": (3, "string"),
                         "sender": (4, "string"), "receiver": (5, "string"), "uid": (6, "string"),
                         "imei": (7, "string")},
    "AllowChatReply": {"msgid": (1, "int64"), "result": (2, "Result")},
    "ChatRequest": {"msgid": (1, "int64"), "msgtype": (2, "enum"), "chattype": (3, "enum"),
                    "sessionid": (4, "string"), "sender": (5, "string"), "receiver": (6, "*string"),
                    "uid": (7, "string"), "imei": (8, "string"), "chatmsg": (9, "string"),
                    "whisperreceiver": (10, "string")},
    "ChatReply": {"msgid": (1, "int64"), "sessionid": (2, "string"), "serverinfo": (3, "ServerInfo"),
                  "msgreceivedtime": (4, "int64"), "result": (5, "Result")},
    "DeliveryChat": {"sessionid": (1, "string"), "chattype": (2, "enum"), "inboxmessage": (3, "*InboxMessage"),
                     "whisperreceiver": (4, "string"), "hasmoreresult": (5, "bool")},
    "DeliveryChatReply": {"uid": (1, "string"), "deliverychatreplyitems": (2, "*DeliveryChatReplyItem"),
                          "result": (3, "Result")},
    "EndChatRequest": {"msgid": (1, "int64"), "chattype": (2, "enum"), "sessionid": (3, "string"),
                       "uid": (4, "string"), "sender": (5, "string"), "receivers": (6, "*string")},
    "EndChatReply": {"msgid": (1, "int64"), "result": (2, "Result")},
    "AnswerBack": {"answerbackitems": (1, "*AnswerbackItem")},
    "AnswerBackReply": {"uid": (1, "string"), "answerbackitems": (2, "*AnswerbackItem"), "result": (3, "Result")},
    "InviteChatRequest": {"msgid": (1, "int64"), "msgtype": (2, "enum"), "sessionid": (3, "string"),
                          "sender": (4, "string"), "receiver": (5, "*string"), "invitingmembers": (6, "*string")},
    "InviteChatReply": {"msgid": (1, "int64"), "result": (2, "Result")},
    "DisconnectRequest": {"msgid": (1, "int64"), "disconnecttype": (2, "enum"), "sessionid": (3, "string")},
    "DisconnectReply": {"msgid": (1, "int64"), "disconnectactiontype": (2, "enum"), "result": (3, "Result")},
    "AnnounceChange": {"msgid": (1, "int64"), "sessionid": (2, "string"),
                       "changememberlist": (3, "*ChangeMemberList"), "groupmemberlist": (4, "*string"),
                       "senttime": (5, "int64")},
    "AnnounceChangeReply": {"msgid": (1, "int64"), "result": (2, "Result")},
    "NicknameRequest": {"msgid": (1, "int64"), "user": (2, "*string")},
    "NicknameReply": {"msgid": (1, "int64"), "nickname": (2, "*Nickname"), "result": (3, "Result")},
    "InvalidUserRequest": {"msgid": (1, "int64"), "users": (2, "*string")},
    "InvalidUserReply": {"msgid": (1, "int64"), "invalidusers": (2, "*string"), "result": (3, "Result")},
}
TYPES = {0: "InitChatRequest", 1: "InitChatReply", 2: "AllowChatRequest", 3: "AllowChatReply", 4: "ChatRequest",
         5: "ChatReply", 6: "DeliveryChat", 7: "DeliveryChatReply", 8: "EndChatRequest", 9: "EndChatReply",
         10: "AnswerBack", 11: "AnswerBackReply", 12: "InviteChatRequest", 13: "InviteChatReply",
         14: "DisconnectRequest", 15: "DisconnectReply", 16: "AnnounceChange", 17: "AnnounceChangeReply",
         18: "NicknameRequest", 19: "NicknameReply", 22: "InvalidUserRequest", 23: "InvalidUserReply"}
NAMES = {name: code for code, name in TYPES.items()}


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


def raw_fields(data):
    """The message's fields as {number: [values]}: ints for varints, bytes
    for length-delimited ones."""
    out, at = {}, 0
    while at < len(data):
        key, at = read_varint(data, at)
        number, wire = key >> 3, key & 7
        if wire == 0:
            value, at = read_varint(data, at)
        elif wire == 2:
            length, at = read_varint(data, at)
            if at + length > len(data):
                raise ValueError("field %d runs past the end" % number)
            value = data[at:at + length]
            at += length
        else:
            raise ValueError("wire type %d" % wire)
        out.setdefault(number, []).append(value)
    return out


def signed(value, bits):
    value &= (1 << 64) - 1
    if value >= 1 << 63:
        value -= 1 << 64
    if bits == 32:
        value = (value + (1 << 31)) % (1 << 32) - (1 << 31)
    return value


def decode(name, data):
    """The message as {field name: value} by the field table; a field
    outside the table goes under "_unknown"."""
    table = SCHEMA[name]
    by_number = {number: (field, kind) for field, (number, kind) in table.items()}
    out = {}
    for number, values in raw_fields(data).items():
        if number not in by_number:
            out.setdefault("_unknown", {})[str(number)] = [v.hex() if isinstance(v, bytes) else v for v in values]
            continue
        field, kind = by_number[number]
        base = kind.lstrip("*")
        converted = []
        for value in values:
            if base == "string":
                converted.append(value.decode("utf-8", "replace"))
            elif base in ("int64", "enum"):
                converted.append(signed(value, 64))
            elif base == "int32":
                converted.append(signed(value, 32))
            elif base == "bool":
                converted.append(bool(value))
            else:
                converted.append(decode(base, value))
        out[field] = converted if kind.startswith("*") else converted[-1]
    return out


def encode(name, message):
    table = SCHEMA[name]
    body = b""
    for field, value in message.items():
        number, kind = table[field]
        base = kind.lstrip("*")
        for item in (value if kind.startswith("*") else [value]):
            if base in ("int64", "int32", "enum", "bool"):
                body += varint(number << 3) + varint(int(item))
            else:
                data = item.encode() if base == "string" else encode(base, item)
                body += varint(number << 3 | 2) + varint(len(data)) + data
    return body


def substitute(value, request):
    if isinstance(value, dict):
        return {k: substitute(v, request) for k, v in value.items()}
    if isinstance(value, list):
        return [substitute(v, request) for v in value]
    if value == "$msgid":
        return request.get("msgid", 0)
    if value == "$sessionid":
        return request.get("sessionid", "")
    return value


def build(desc, request):
    kind = desc["type"]
    if "payload" in desc:
        payload = bytes.fromhex(desc["payload"])
    else:
        plain = b""
        if kind in TYPES:
            plain = encode(TYPES[kind], substitute(desc.get("message", {}), request))
        plain += bytes.fromhex(desc.get("raw", ""))
        payload = plain if desc.get("plain") else encrypt(plain)
    if ARGS.mode == "nokey":
        payload = b"\x01" * 16
    if ARGS.mode == "type":
        kind = 20
    flags = desc.get("flags", 1 if desc.get("plain") else 0)
    uid = b"chat-server".ljust(36, b"\0")
    return uid + bytes([flags, kind]) + len(payload).to_bytes(2, "big") + payload


def next_count():
    """The next session or message number (called with LOCK held), kept in
    the --state file when one is named."""
    SESSIONS[0] += 1
    if ARGS.state:
        aside = ARGS.state + ".new"
        with open(aside, "w") as out:
            json.dump({"counter": SESSIONS[0]}, out)
        os.replace(aside, ARGS.state)
    return SESSIONS[0]


def now_ms():
    return int(time.time() * 1000)


def default_answer(kind, request):
    ok = {"resultcode": 1000, "resultmsg": "SUCCESS"}
    if kind == 0:
        key = (request.get("sender", ""), request.get("msgid", 0))
        with LOCK:
            session = SEEN.get(key)
            if not session:
                session = SEEN[key] = "S%d" % next_count()
        return [{"type": 1, "message": {"msgid": "$msgid", "sessionid": session,
                                        "msgreceivedtime": now_ms(), "result": ok}}]
    if kind == 2:
        return [{"type": 3, "message": {"msgid": "$msgid", "result": ok}},
                {"type": 6, "message": {"sessionid": "$sessionid", "hasmoreresult": False}}]
    if kind == 4:
        return [{"type": 5, "message": {"msgid": "$msgid", "sessionid": "$sessionid",
                                        "msgreceivedtime": now_ms(), "result": ok}}]
    if kind == 8:
        return [{"type": 9, "message": {"msgid": "$msgid", "result": ok}}]
    if kind == 12:
        return [{"type": 13, "message": {"msgid": "$msgid", "result": ok}}]
    if kind == 22:
        return [{"type": 23, "message": {"msgid": "$msgid", "result": ok}}]
    if kind == 18:
        names = [{"user": u, "nickname": ARGS.nicknames[u]} if ARGS.nicknames.get(u) else {"user": u}
                 for u in request.get("user", [])]
        return [{"type": 19, "message": {"msgid": "$msgid", "nickname": names,
                                         "result": {"resultcode": 200}}}]
    return []


def answer(kind, request):
    with LOCK:
        count = COUNTS.get(kind, 0)
        COUNTS[kind] = count + 1
    scripted = SCRIPT.get("replies", {}).get(str(kind), [])
    if count < len(scripted):
        return scripted[count]
    return default_answer(kind, request)


def write(conn, data, how):
    with LOCK:
        lock = WRITE_LOCKS.setdefault(conn, threading.Lock())
    with lock:   # whole frames, even when the demo users and pushes write at once
        write_frame(conn, data, how)


def write_frame(conn, data, how):
    if how == "split" or ARGS.mode == "split":
        cuts = [0, 20] + list(range(45, len(data), 37)) + [len(data)]
        for start, end in zip(cuts, cuts[1:]):
            if end > start:
                conn.sendall(data[start:end])
                time.sleep(0.05)
    else:
        conn.sendall(data)


def send_frames(conn, frames, request, how):
    data = [build(desc, request)[:desc["cut"]] if "cut" in desc else build(desc, request) for desc in frames]
    if how == "merged":
        write(conn, b"".join(data), "whole")
    else:
        for frame in data:
            write(conn, frame, how)


def read_exactly(conn, count):
    data = b""
    while len(data) < count:
        part = conn.recv(count - len(data))
        if not part:
            return None
        data += part
    return data


def is_repeat(kind, request):
    """True for a text whose msgid came from its sender before."""
    if kind not in (0, 4):
        return False
    key = (request.get("sender", ""), request.get("msgid", 0))
    with LOCK:
        if key in SEEN:
            return True
        SEEN[key] = ""
    return False


def serve(conn, listener, number):
    answers_left = SCRIPT.get("silent_from", {}).get(str(number))
    reset = False
    try:
        while True:
            header = read_exactly(conn, 40)
            if header is None:
                return
            payload = read_exactly(conn, int.from_bytes(header[38:40], "big")) or b""
            kind = header[37]
            entry = {"listener": listener, "uid": header[:36].rstrip(b"\0").decode("utf-8", "replace"),
                     "flags": header[36], "type": kind, "length": len(payload), "connection": number}
            request = {}
            try:
                plain = payload if header[36] & 1 else decrypt(payload)
                entry["fields"] = {str(k): [v.decode("utf-8", "replace") if isinstance(v, bytes) else signed(v, 64)
                                            for v in vs] for k, vs in raw_fields(plain).items()}
                if kind in TYPES:
                    request = decode(TYPES[kind], plain)
                    entry["message"] = request
            except Exception as error:  # a payload that does not decipher or parse
                entry["error"] = str(error)
            repeat = "error" not in entry and is_repeat(kind, request)
            if repeat:
                entry["repeat"] = True
            with LOCK, open(ARGS.records, "a") as out:
                out.write(json.dumps(entry) + "\n")
            if ARGS.mode == "close" or "error" in entry:
                return
            if ARGS.mode == "silent":
                continue
            if answers_left is not None:
                if answers_left <= 0:
                    continue   # the link has gone silent
                answers_left -= 1
            reply = answer(kind, request)
            if reply == "close":
                return
            if reply == "reset":
                conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                reset = True
                return
            if reply == "silent":
                continue
            send_frames(conn, reply, request, "separate")
            if any("cut" in desc for desc in reply):
                return
            if kind in (0, 4) and ARGS.demo and request.get("chatmsg") and not repeat:
                if kind == 0:   # the first text opens the session: answer in the one just made
                    request = dict(request, sessionid=reply[0].get("message", {}).get("sessionid", ""))
                threading.Thread(target=demo_answers, args=(conn, request), daemon=True).start()
            if ARGS.mode in ("split", "type", "nokey"):
                time.sleep(0.2)   # a one-answer exchange: the server hangs up
                return
    except OSError:
        return
    finally:
        with LOCK:
            if conn in CONNECTIONS[listener]:
                CONNECTIONS[listener].remove(conn)
        if not reset:
            try:
                conn.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
        conn.close()


DEMO_REPLIES = ["Got it: \"%s\"", "Sounds good to me.", "Ha, nice one [^^]", "Talk later, I'm on the train."]
DEMO_FILE_REPLY = "Thanks, that came through."


def demo_answers(conn, request):
    """The demo users' side of a text: read receipts, then a reply each from
    the first two receivers that are demo users."""
    receivers = [r for r in request.get("receiver", []) if r in ARGS.demo]
    if not receivers:
        return
    try:
        time.sleep(1)
        receipts = [{"receiver": r, "msgid": request.get("msgid", 0)} for r in receivers]
        send_frames(conn, [{"type": 10, "message": {"answerbackitems": receipts}}], request, "separate")
        for number, user in enumerate(receivers[:2]):
            time.sleep(1.5)
            with LOCK:
                msgid = 900000 + next_count()
            text = DEMO_REPLIES[(msgid + number) % len(DEMO_REPLIES)]
            if request.get("msgtype", 0) != 0:
                text = DEMO_FILE_REPLY
            elif "%s" in text:
                text = text % request.get("chatmsg", "")[:40]
            message = {"sender": user, "receivers": [request.get("sender", "")], "msgid": msgid,
                       "senttime": now_ms(), "chatmsg": text, "msgtype": 0,
                       "chattype": request.get("chattype", 0)}
            send_frames(conn, [{"type": 6, "message": {"sessionid": request.get("sessionid", ""),
                                                       "chattype": request.get("chattype", 0),
                                                       "hasmoreresult": False,
                                                       "inboxmessage": [message]}}], request, "separate")
    except OSError:
        return


def newest(listener):
    with LOCK:
        return CONNECTIONS[listener][-1] if CONNECTIONS[listener] else None


class Control(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def reply(self, status, body):
        data = json.dumps(body).encode()
        self.send_response(status)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        with LOCK:
            state = {"connections": list(ACCEPTED), "open": [bool(c) for c in CONNECTIONS]}
        self.reply(200, state)

    def do_POST(self):
        body = json.loads(self.rfile.read(int(self.headers.get("Content-Length", 0))) or b"{}")
        conn = newest(body.get("listener", 0))
        if conn is None:
            return self.reply(409, {"error": "no connection"})
        try:
            if self.path == "/push":
                send_frames(conn, body.get("frames", []), {}, body.get("write", "separate"))
            elif self.path == "/close":
                conn.shutdown(socket.SHUT_RDWR)
            else:
                return self.reply(404, {"error": "unknown"})
        except OSError as error:
            return self.reply(409, {"error": str(error)})
        self.reply(200, {"ok": True})


def listen():
    server = socket.socket()
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", 0))
    server.listen(8)
    return server


def accept(server, listener):
    while True:
        conn, _ = server.accept()
        # Counted and listed open at once: a connection /state counts is
        # one /push reaches until it ends.
        with LOCK:
            ACCEPTED[listener] += 1
            CONNECTIONS[listener].append(conn)
            number = sum(ACCEPTED)
        threading.Thread(target=serve, args=(conn, listener, number), daemon=True).start()


def main():
    global ARGS, SCRIPT
    # Ctrl-C (tools/run's terminal sends it to the emulator too) ends it
    # quietly: its state file is written aside and renamed as it grows.
    signal.signal(signal.SIGINT, lambda *_: sys.exit(0))
    parser = argparse.ArgumentParser()
    parser.add_argument("--session-key", required=True)
    parser.add_argument("--records", required=True)
    parser.add_argument("--nicknames", default="{}")
    parser.add_argument("--mode", default="normal")
    parser.add_argument("--script", default="")
    parser.add_argument("--listeners", type=int, default=1)
    parser.add_argument("--demo", default="{}")
    parser.add_argument("--state", default="")
    ARGS = parser.parse_args()
    if ARGS.state and os.path.exists(ARGS.state):
        with open(ARGS.state) as source:
            SESSIONS[0] = int(json.load(source).get("counter", 0))
    ARGS.nicknames = json.loads(ARGS.nicknames)
    ARGS.demo = json.loads(ARGS.demo)
    if ARGS.script:
        with open(ARGS.script) as source:
            SCRIPT = json.load(source)
    line = {}
    for listener in range(ARGS.listeners):
        server = listen()
        line["port" if listener == 0 else "port2"] = server.getsockname()[1]
        threading.Thread(target=accept, args=(server, listener), daemon=True).start()
    control = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Control)
    threading.Thread(target=control.serve_forever, daemon=True).start()
    line["control"] = control.server_address[1]
    print(json.dumps(line), flush=True)
    sys.stdin.read()


if __name__ == "__main__":
    main()
