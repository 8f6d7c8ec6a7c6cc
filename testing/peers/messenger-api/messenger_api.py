#!/usr/bin/python3
"""Loopback emulator of the messenger's REST servers.

Two listeners on 127.0.0.1 with free ports: plain HTTP and HTTPS (a
certificate for 127.0.0.1 signed by a per-run test CA made with openssl in
--tls-dir; --bad-cert signs it with a second CA the client does not trust).
On start it prints one JSON line {"http": port, "https": port, "ca": path}
and serves until stdin closes.

Every request is recorded: method, path, query as a multiset
({name: [values...]}), header fields, the body (inflated when it came
deflated) and whether it was deflated. The "param" argument of file-server
calls is deciphered with the session key given by --session-key (AES-128-CBC
through openssl) and recorded as "param_plain".

Replies come from --fixtures: "<path with / as _>.xml" (or .json, .jpg
served as image/jpeg, .txt as text/plain, .html served as text/html; a path that ends in
".html" names its file as it stands), else an empty 200. Control (either listener):
  GET  /__control/requests   the requests so far (JSON list), then forgotten
  GET  /__control/count?request=METHOD%20PATH   how many of those so far
       (not forgotten) came with that method and path: a request is
       recorded once its body is whole
  POST /__control/behave     {"path": "/reg", ...} for the next calls of that
       path (sticky until replaced; "path": "*" for every path):
       "status" and "body" (a fault-code body), "content_type", "deflate"
       (the reply deflated), "parts" (the reply in that many parts, chunked),
       "silent" (never answers), "abort" (the connection closes mid-body),
       "oversize" (that many body bytes), "body_file" (the reply is that
       file's bytes), "hold" (the reply waits for a release), "delay" (ms
       to wait before answering), "location" (a Location field, for a
       redirect such as "status": 307), "trickle" (ms: the whole answer, its
       status line and header too, sent one byte at a time with that pause
       between bytes), "announce" (the header, sent whole, gives that
       Content-Length; then a byte of the body every "pause" ms, 2000 unless
       given, until the client goes), "endless" (bytes a second: a chunked
       answer whose body never ends, sent each tenth of a second, until the
       client goes); with "times": N the behaviour serves the
       next N calls of the path only, queued before the sticky one
  POST /__control/release    {"path": "/reg"}: held calls of that path reply
Each record also carries "body_length", the length of the raw body.

The privacy settings are the emulator's own where no behaviour names
/privacy: a POST /privacy (the SetUserPrivacy document) stores its value
for its item (kept in --state FILE, written aside and renamed, so a later
run answers the same), and a GET /privacy?type=ITEM answers
<r><privacy>ITEM</privacy><value>VALUE</value></r> ("true" until
one was stored); a GET with "f" in its query is the privacy policy page
(its fixture).
"""

import argparse
import json
import os
import re
import signal
import socket
import ssl
import subprocess
import sys
import threading
import time
import zlib
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit

STATE = {"requests": [], "behaviours": {}, "queued": {}, "gates": {}, "lock": threading.Lock(), "args": None,
         "privacy": {}}


def decipher(hex_text, key):
    if not key or len(key) != 64:
        return None
    try:
        data = bytes.fromhex(hex_text)
    except ValueError:
        return None
    out = subprocess.run(["openssl", "enc", "-d", "-aes-128-cbc", "-K", key[:32], "-iv", key[32:]],
                         input=data, capture_output=True)
    return out.stdout.decode("utf-8", "replace") if out.returncode == 0 else None


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        pass

    def do_GET(self):
        self.handle_call(b"")

    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        self.handle_call(self.rfile.read(length) if length else b"")

    def send(self, code, body, content_type="text/xml;charset=utf-8", extra=()):
        self.send_response(code)
        if code != 204:
            self.send_header("Content-Type", content_type)
        for name, value in extra:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def handle_call(self, raw):
        url = urlsplit(self.path)
        if url.path.startswith("/__control/"):
            return self.control(url.path, raw)
        deflated = (self.headers.get("Content-Encoding") or "").lower() == "deflate"
        body = raw
        if deflated:
            try:
                body = zlib.decompress(raw)
            except zlib.error:
                body = b"<not inflatable>"
        query = parse_qs(url.query, keep_blank_values=True)
        record = {"method": self.command, "path": url.path, "query": query, "raw_query": url.query,
                  "headers": {k: v for k, v in self.headers.items()}, "body": body.decode("utf-8", "replace"),
                  "deflated": deflated, "sent_length": len(raw), "body_length": len(body),
                  "tls": isinstance(self.connection, ssl.SSLSocket)}
        if "param" in query:
            record["param_plain"] = decipher(query["param"][0], STATE["args"].session_key)
        with STATE["lock"]:
            STATE["requests"].append(record)
            queued = STATE["queued"].get(url.path)
            if queued:
                b = queued[0]
                b["times"] -= 1
                if b["times"] <= 0:
                    queued.pop(0)
            else:
                b = STATE["behaviours"].get(url.path) or STATE["behaviours"].get("*") or {}
        if not b and url.path == "/privacy" and "f" not in query:
            return self.privacy(query, body)
        self.reply(url.path, b)

    def privacy(self, query, body):
        """The privacy record: a POST stores its item's value, a GET answers it."""
        if self.command == "POST":
            item = re.search(rb"<privacy>([^<]*)</privacy>", body)
            value = re.search(rb"<value>([^<]*)</value>", body)
            if item and value:   # a document without its item changes nothing
                with STATE["lock"]:
                    STATE["privacy"][item.group(1).decode()] = value.group(1).decode()
                    save_state()
            return self.send(200, b"")
        item = query.get("type", [""])[0]
        with STATE["lock"]:
            value = STATE["privacy"].get(item, "true")
        self.send(200, ("<r><privacy>%s</privacy><value>%s</value></r>" % (item, value)).encode())

    def reply(self, path, b):
        if b.get("hold"):
            with STATE["lock"]:
                gate = STATE["gates"].setdefault(path, threading.Event())
            gate.wait(3600)
        if b.get("delay"):
            time.sleep(float(b["delay"]) / 1000)
        if b.get("silent"):
            time.sleep(3600)
            return
        status = b.get("status", 200)
        body = b.get("body")
        if "body_file" in b:
            with open(b["body_file"], "rb") as f:
                body = f.read()
        content_type = b.get("content_type", "text/xml;charset=utf-8")
        if body is None:
            body, fixture_type = self.fixture(path)
            if "content_type" not in b and fixture_type:
                content_type = fixture_type
        body = body.encode() if isinstance(body, str) else body
        if "oversize" in b:
            body = b"<r>" + b"x" * int(b["oversize"]) + b"</r>"
        extra = []
        if b.get("location"):
            extra.append(("Location", b["location"]))
        if b.get("deflate"):
            body = zlib.compress(body)
            extra.append(("Content-Encoding", "deflate"))
        if b.get("abort"):
            self.send_response(status)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(body) + 1000))
            self.end_headers()
            self.wfile.write(body[: len(body) // 2])
            self.wfile.flush()
            self.connection.shutdown(socket.SHUT_RDWR)
            return
        if b.get("trickle"):
            return self.trickle(status, body, content_type, extra, float(b["trickle"]) / 1000)
        if b.get("announce"):
            return self.announce(status, content_type, int(b["announce"]), float(b.get("pause", 2000)) / 1000)
        if b.get("endless"):
            return self.endless(status, content_type, int(b["endless"]))
        parts = int(b.get("parts", 1))
        if parts > 1 and status != 204:
            self.send_response(status)
            self.send_header("Content-Type", content_type)
            for name, value in extra:
                self.send_header(name, value)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            step = max(1, -(-len(body) // parts))
            for i in range(0, len(body), step):
                chunk = body[i:i + step]
                self.wfile.write(b"%x\r\n%s\r\n" % (len(chunk), chunk))
                self.wfile.flush()
                time.sleep(0.02)
            self.wfile.write(b"0\r\n\r\n")
            return
        self.send(status, b"" if status == 204 else body, content_type, extra)

    def trickle(self, status, body, content_type, extra, pause):
        """The whole answer a byte at a time; ends when the client goes."""
        head = "HTTP/1.1 %d %s\r\n" % (status, self.responses.get(status, ("",))[0])
        for name, value in (("Content-Type", content_type),) + tuple(extra) + (("Content-Length", str(len(body))),):
            head += "%s: %s\r\n" % (name, value)
        answer = (head + "\r\n").encode() + body
        self.close_connection = True
        try:
            for i in range(len(answer)):
                self.wfile.write(answer[i:i + 1])
                self.wfile.flush()
                time.sleep(pause)
        except OSError:
            pass

    def announce(self, status, content_type, length, pause):
        """A header announcing LENGTH bytes, then a byte at a time; ends when the client goes."""
        self.close_connection = True
        try:
            self.send_response(status)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(length))
            self.end_headers()
            self.wfile.flush()
            for _ in range(length):
                time.sleep(pause)
                self.wfile.write(b"x")
                self.wfile.flush()
        except OSError:
            pass

    def endless(self, status, content_type, rate):
        """A chunked answer that never ends, RATE bytes a second; ends when the client goes."""
        self.close_connection = True
        chunk = b"x" * max(1, rate // 10)
        try:
            self.send_response(status)
            self.send_header("Content-Type", content_type)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            while True:
                self.wfile.write(b"%x\r\n%s\r\n" % (len(chunk), chunk))
                self.wfile.flush()
                time.sleep(0.1)
        except OSError:
            pass

    def fixture(self, path):
        folder = STATE["args"].fixtures
        name = path.strip("/").replace("/", "_") or "root"
        if name.endswith(".html"):
            name = name[:-len(".html")]
        for ext, kind in ((".xml", "text/xml;charset=utf-8"), (".json", "application/json"), (".jpg", "image/jpeg"),
                          (".txt", "text/plain"), (".html", "text/html;charset=utf-8")):
            file = os.path.join(folder, name + ext) if folder else None
            if file and os.path.exists(file):
                with open(file, "rb") as f:
                    return f.read(), kind
        return b"", None

    def control(self, path, raw):
        if path == "/__control/requests":
            with STATE["lock"]:
                data, STATE["requests"] = STATE["requests"], []
            return self.send(200, json.dumps(data).encode(), "application/json")
        if path == "/__control/count":
            want = parse_qs(urlsplit(self.path).query).get("request", [""])[0]
            with STATE["lock"]:
                count = sum(1 for r in STATE["requests"] if r["method"] + " " + r["path"] == want)
            return self.send(200, str(count).encode(), "text/plain")
        if path == "/__control/behave":
            b = json.loads(raw or b"{}")
            with STATE["lock"]:
                path = b.pop("path", "*")
                if b.get("hold"):
                    STATE["gates"][path] = threading.Event()   # closed until the next release
                if int(b.get("times", 0)) > 0:
                    b["times"] = int(b["times"])
                    STATE["queued"].setdefault(path, []).append(b)
                else:
                    STATE["behaviours"][path] = b
            return self.send(200, b"{}", "application/json")
        if path == "/__control/release":
            b = json.loads(raw or b"{}")
            with STATE["lock"]:
                STATE["gates"].setdefault(b.get("path", "*"), threading.Event()).set()
            return self.send(200, b"{}", "application/json")
        self.send(404, b"")


def save_state():
    """The privacy record into --state, written aside and renamed (the lock held)."""
    path = STATE["args"].state
    if not path:
        return
    with open(path + ".tmp", "w", encoding="utf-8") as out:
        json.dump({"privacy": STATE["privacy"]}, out)
    os.replace(path + ".tmp", path)


def make_certificates(folder, bad):
    def run(*cmd):
        subprocess.run(cmd, check=True, capture_output=True)

    os.makedirs(folder, exist_ok=True)
    ca_key, ca = os.path.join(folder, "ca.key"), os.path.join(folder, "ca.pem")
    run("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", ca_key, "-out", ca, "-days", "2",
        "-subj", "/CN=messenger test CA")
    signer_key, signer = ca_key, ca
    if bad:
        signer_key, signer = os.path.join(folder, "other.key"), os.path.join(folder, "other.pem")
        run("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", signer_key, "-out", signer,
            "-days", "2", "-subj", "/CN=untrusted CA")
    key, csr, cert = (os.path.join(folder, n) for n in ("server.key", "server.csr", "server.pem"))
    ext = os.path.join(folder, "ext.cnf")
    with open(ext, "w") as f:
        f.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n")
    run("openssl", "req", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", csr, "-subj", "/CN=127.0.0.1")
    run("openssl", "x509", "-req", "-in", csr, "-CA", signer, "-CAkey", signer_key, "-CAcreateserial", "-out", cert,
        "-days", "2", "-extfile", ext)
    return ca, cert, key


def main():
    # Ctrl-C (tools/run's terminal sends it to the emulator too) ends it
    # quietly, as the end of its input does.
    signal.signal(signal.SIGINT, lambda *_: sys.exit(0))
    parser = argparse.ArgumentParser()
    parser.add_argument("--fixtures", default="")
    parser.add_argument("--tls-dir", required=True)
    parser.add_argument("--session-key", default="")
    parser.add_argument("--bad-cert", action="store_true")
    parser.add_argument("--state", default="")
    STATE["args"] = args = parser.parse_args()
    if args.state and os.path.exists(args.state):
        with open(args.state, encoding="utf-8") as source:
            STATE["privacy"] = json.load(source).get("privacy", {})
    ca, cert, key = make_certificates(args.tls_dir, args.bad_cert)
    plain = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    secure = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    secure.socket = context.wrap_socket(secure.socket, server_side=True)
    for server in (plain, secure):
        server.daemon_threads = True
        threading.Thread(target=server.serve_forever, daemon=True).start()
    print(json.dumps({"http": plain.server_port, "https": secure.server_port, "ca": ca}), flush=True)
    sys.stdin.read()


if __name__ == "__main__":
    main()
