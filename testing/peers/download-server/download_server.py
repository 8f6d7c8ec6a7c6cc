#!/usr/bin/python3
"""Loopback download server for bought tracks, previews and pictures.

python3 standard library only; it shares no code with the client. Serves,
on 127.0.0.1 with a free port, the files of --files (a track "t1.mp3" is
GET /track/t1.mp3, likewise /preview/... and /image/...). Honours
"Range: bytes=N-" with 206 and "Content-Range", else 200. On start it prints
one JSON line {"port": port} and serves until stdin closes.

Control:
  GET  /__control/requests     the requests so far (JSON list: path, range)
  POST /__control/behave       {"path": "/track/t1.mp3", "mode": ...}
       modes: "ignore_range" (200 with the whole file), "wrong_offset"
       (206 from another offset), "cut" (announces all, sends "bytes" then
       closes), "stall" (announces, sends "bytes", then waits), "slow"
       (sends "bytes" every 50 ms until all is sent), "no_length"
       (no Content-Length, closes at the end), "error_redirect" (302 to a
       location with "errorCode=<code>"); {"path": p} alone clears it
"""

import argparse
import json
import os
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import urlsplit

STATE = {"requests": [], "behaviours": {}, "lock": threading.Lock(), "files": ""}


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        pass

    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b"{}"
        order = json.loads(body)
        with STATE["lock"]:
            if order.get("mode"):
                STATE["behaviours"][order["path"]] = order
            else:
                STATE["behaviours"].pop(order.get("path"), None)
        self.reply(200, b"{}", "application/json")

    def reply(self, code, body, content_type="application/octet-stream", extra=None):
        self.send_response(code)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for k, v in (extra or {}).items():
            self.send_header(k, v)
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        path = urlsplit(self.path).path
        if path == "/__control/requests":
            with STATE["lock"]:
                data = json.dumps(STATE["requests"]).encode()
            return self.reply(200, data, "application/json")
        rng = self.headers.get("Range", "")
        with STATE["lock"]:
            STATE["requests"].append({"path": path, "range": rng, "agent": self.headers.get("User-Agent", "")})
            b = STATE["behaviours"].get(path, {})
        name = os.path.basename(path)
        full = os.path.join(STATE["files"], name)
        if not path.startswith(("/track/", "/preview/", "/image/")) or not os.path.isfile(full):
            return self.reply(404, b"<html>not found</html>", "text/html")
        with open(full, "rb") as f:
            data = f.read()
        mode = b.get("mode")
        if mode == "error_redirect":
            self.send_response(302)
            self.send_header("Location", "http://store.example/error?track=%s&errorCode=%s" % (name, b.get("code", 2002)))
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        start = 0
        if rng.startswith("bytes=") and rng.endswith("-") and mode != "ignore_range":
            start = int(rng[6:-1])
        if mode == "wrong_offset" and start > 0:
            start = max(0, start - 100)
        if start > 0:
            part = data[start:]
            self.send_response(206)
            self.send_header("Content-Range", "bytes %d-%d/%d" % (start, len(data) - 1, len(data)))
        else:
            part = data
            self.send_response(200)
        self.send_header("Content-Type", "audio/mpeg" if name.endswith(".mp3") else "application/octet-stream")
        if mode == "no_length":
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(part)
            self.close_connection = True
            return
        self.send_header("Content-Length", str(len(part)))
        self.end_headers()
        if mode == "slow":
            step = int(b.get("bytes", 4096))
            for at in range(0, len(part), step):
                self.wfile.write(part[at:at + step])
                self.wfile.flush()
                time.sleep(0.05)
            return
        if mode in ("cut", "stall"):
            self.wfile.write(part[:int(b.get("bytes", len(part) // 2))])
            self.wfile.flush()
            if mode == "stall":
                time.sleep(b.get("seconds", 30))
            self.close_connection = True
            return
        self.wfile.write(part)


class Server(ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--files", required=True)
    args = p.parse_args()
    STATE["files"] = args.files
    server = Server(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print(json.dumps({"port": server.server_address[1]}), flush=True)
    sys.stdin.read()


if __name__ == "__main__":
    main()
