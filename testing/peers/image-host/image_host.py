#!/usr/bin/python3
"""Image and map host for the content-sharing application's tests.

Python 3 standard library plus cjpeg (libjpeg-turbo-progs) for the JPEG
pictures; independent of the application's code. Paths:

  /jpeg/<w>x<h>        a JPEG of that size (made once with cjpeg)
  /png/<w>x<h>         a PNG of that size (written here with zlib)
  /gif                 a two-frame 4x3 GIF (LZW written here)
  /huge.jpg            a JPEG whose header claims 65000x65000 pixels
  /big                 a body of 9 MiB
  /notimage            text
  /redirect?to=<path>  302 with a "Location" (CR LF line ends)
  /redirect-lf?to=P    302 whose "Location" line ends in LF only
  /redirect-nolocation 302 without "Location"
  /redirect-other      302 to an ftp:// address
  /loop                302 to itself
  /stall               answers nothing for 30 s
  /maps/api/staticmap  the map host: a PNG of the asked "size=WxH"
  /pages/<name>        a small web page (title and a line of text); so are
                       /v/<id> (a video page), /maps, / and every *.html
  /maps/api/js         an empty script
  /404                 not found
  /flaky?status=S&times=N&to=<path>
                       answers status S (a server error, say) to the first
                       N requests of that whole address, then <path>

Every request is recorded with its User-Agent: GET /__requests (JSON).
Start: image_host.py --port-file F [--port P] [--cert C --key K]; the
port (P when it is free, else one the system gives) is written to F. With
a certificate and key it serves HTTPS.
"""

import argparse
import json
import html
import os
import socketserver
import ssl
import http.server
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import zlib


def png(width, height):
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
    rows = b''.join(b'\x00' + bytes(v for x in range(width) for v in ((x * 7) % 256, (y * 5) % 256, 128))
                    for y in range(height))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b''))


def ppm(width, height):
    pixels = bytes(v for y in range(height) for x in range(width) for v in ((x * 3) % 256, (y * 3) % 256, 90))
    return b'P6\n%d %d\n255\n' % (width, height) + pixels


def jpeg(width, height):
    with tempfile.NamedTemporaryFile(suffix='.ppm') as f:
        f.write(ppm(width, height))
        f.flush()
        return subprocess.run(['cjpeg', '-quality', '85', f.name], check=True, capture_output=True).stdout


def huge_jpeg():
    data = bytearray(jpeg(16, 16))
    at = data.find(b'\xff\xc0')   # baseline frame header: length, precision, height, width
    struct.pack_into('>HH', data, at + 5, 65000, 65000)
    return bytes(data)


def gif_frame_lzw(indices):
    """LZW with 2-bit minimum code size, a clear code before every pixel so
    the code width stays 3 bits."""
    clear, end, bits, value, nbits = 4, 5, 3, 0, 0
    out = bytearray()
    codes = []
    for i in indices:
        codes += [clear, i]
    codes.append(end)
    for code in codes:
        value |= code << nbits
        nbits += bits
        while nbits >= 8:
            out.append(value & 0xff)
            value >>= 8
            nbits -= 8
    if nbits:
        out.append(value & 0xff)
    blocks = bytearray()
    for i in range(0, len(out), 255):
        part = out[i:i + 255]
        blocks += bytes([len(part)]) + part
    return bytes([2]) + bytes(blocks) + b'\x00'


def gif():
    width, height = 4, 3
    head = b'GIF89a' + struct.pack('<HHBBB', width, height, 0xf1, 0, 0)
    palette = bytes([255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255])
    loop = b'\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00'
    frames = b''
    for n in range(2):
        control = b'\x21\xf9\x04\x00' + struct.pack('<H', 10) + b'\x00\x00'
        desc = b'\x2c' + struct.pack('<HHHHB', 0, 0, width, height, 0)
        frames += control + desc + gif_frame_lzw([(i + n) % 4 for i in range(width * height)])
    return head + palette + loop + frames + b'\x3b'


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'

    def log_message(self, fmt, *args):
        pass

    def answer(self, status, body, kind='application/octet-stream', extra=()):
        self.send_response(status)
        self.send_header('Content-Type', kind)
        self.send_header('Content-Length', str(len(body)))
        for k, v in extra:
            self.send_header(k, v)
        self.send_header('Connection', 'close')
        self.end_headers()
        self.wfile.write(body)
        self.close_connection = True

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        path = url.path
        if path == '/__requests':
            with self.server.lock:
                data = json.dumps(self.server.requests).encode()
            return self.answer(200, data, 'application/json')
        with self.server.lock:
            self.server.requests.append({'path': self.path, 'agent': self.headers.get('User-Agent', '')})
        if path == '/flaky':
            with self.server.lock:
                seen = self.server.flaky.get(self.path, 0)
                self.server.flaky[self.path] = seen + 1
            if seen < int(query.get('times', ['1'])[0]):
                return self.answer(int(query.get('status', ['503'])[0]), b'try later', 'text/plain')
            url = urllib.parse.urlsplit(query['to'][0])
            query = urllib.parse.parse_qs(url.query)
            path = url.path
        size = lambda text: tuple(int(v) for v in text.split('x', 1))
        if path.startswith('/jpeg/'):
            return self.answer(200, jpeg(*size(path[6:])), 'image/jpeg')
        if path.startswith('/png/'):
            return self.answer(200, png(*size(path[5:])), 'image/png')
        if path == '/maps/api/staticmap':
            return self.answer(200, png(*size(query.get('size', ['8x8'])[0])), 'image/png')
        if path == '/maps/api/js':
            return self.answer(200, b'/* map library */', 'application/javascript')
        if path.startswith('/pages/') or path.startswith('/v/') or path.endswith('.html') or path in ('/', '/maps'):
            name = html.escape(urllib.parse.unquote(path.rsplit('/', 1)[-1]) or 'Home')
            page = ('<!DOCTYPE html><html><head><title>%s</title></head><body><h1>%s</h1>'
                    '<p>A page of the demo web site.</p></body></html>' % (name, name))
            return self.answer(200, page.encode('utf-8'), 'text/html; charset=utf-8')
        if path == '/gif':
            return self.answer(200, gif(), 'image/gif')
        if path == '/huge.jpg':
            return self.answer(200, huge_jpeg(), 'image/jpeg')
        if path == '/big':
            return self.answer(200, b'\xff\xd8' + b'\x00' * (9 * 1024 * 1024), 'image/jpeg')
        if path == '/notimage':
            return self.answer(200, b'plain words, not a picture', 'text/plain')
        if path == '/redirect':
            return self.answer(302, b'', 'text/plain', [('Location', query['to'][0])])
        if path == '/redirect-lf':
            self.wfile.write(b'HTTP/1.1 302 Found\r\nLocation: ' + query['to'][0].encode() +
                             b'\nContent-Length: 0\r\nConnection: close\r\n\r\n')
            self.close_connection = True
            return
        if path == '/redirect-nolocation':
            return self.answer(302, b'', 'text/plain')
        if path == '/redirect-other':
            return self.answer(302, b'', 'text/plain', [('Location', 'ftp://127.0.0.1/a.jpg')])
        if path == '/loop':
            return self.answer(302, b'', 'text/plain', [('Location', '/loop')])
        if path == '/stall':
            time.sleep(30)
            self.close_connection = True
            return
        self.answer(404, b'not here', 'text/plain')


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def bind(port):
    """The server on the asked loopback port, or on a free one when that
    one is taken (or none was asked)."""
    if port:
        try:
            return Server(('127.0.0.1', port), Handler)
        except OSError:
            pass
    return Server(('127.0.0.1', 0), Handler)


def main():
    parser = argparse.ArgumentParser(description='image and map host')
    parser.add_argument('--port-file', required=True)
    parser.add_argument('--port', type=int, default=0)
    parser.add_argument('--cert')
    parser.add_argument('--key')
    args = parser.parse_args()
    server = bind(args.port)
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    server.lock = threading.Lock()
    server.requests = []
    server.flaky = {}
    with open(args.port_file + '.tmp', 'w') as f:
        f.write('%d\n' % server.server_address[1])
    os.replace(args.port_file + '.tmp', args.port_file)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == '__main__':
    sys.exit(main())
