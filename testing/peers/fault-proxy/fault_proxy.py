#!/usr/bin/python3
"""A fault proxy between an application and its peer (TCP or UDP, loopback).

It forwards what each side sends, or, per request (or per connection with
--per-connection), does one of these instead:

  pass        forward both ways
  refuse      reset the connection at once, nothing forwarded (UDP: the
              datagram is dropped)
  hold        forward the request whole; the answer is dropped, the link
              stays open ("acted, never answered")
  reset       forward the request whole; once the server answers (or closes,
              or a second passes without an answer) the client gets a reset
  cut N       forward the first N bytes of the answer, then close the link
  stall N     forward the first N bytes of the answer, then nothing more,
              the link kept open
  silent      forward nothing either way from now on, links kept open;
              "silent existing" makes the links open now silent and lets
              new connections through
  drop        forward nothing of what the client sends from now on (this
              request included), while what the server sends still
              reaches the client, the link kept open: the client's answers
              to what the server pushes are lost (UDP: the datagram is
              dropped)
  status N    forward the request whole; once the server answers (or
              closes) the client gets an HTTP answer of status N with a
              short body in place of the server's, and the link is closed
              ("acted, then answered 504" of a gateway; UDP: as pass)

A request is what the client sends before the server's next answer, or with
--http one HTTP request (its head and its Content-Length or chunked body).
With --http, "match HEX" (or --match HEX) lets only the requests that carry
those bytes take the modes; the others pass, and each request is held whole
at the proxy until it is known whether it matches.
With --tls CERT KEY the client's side is TLS: the proxy ends it with that
certificate and forwards the plain bytes, so every mode and the HTTP framing
act per request on an HTTPS link too. With --target-tls CA as well, the
proxy speaks TLS to the target too (its certificate checked against CA and
the target's host), so the target sees the HTTPS requests as the client
sent them (a signature over the scheme and host still holds).
The modes are switched on a line-based control port (see README.md), from
the command line (--mode) or from python through the FaultProxy class.

`fault_proxy.py ask CONTROL_PORT LINE` sends one control line and prints
the answer. The first line on stdout is JSON: {"listen": P, "control": C, ...}. When
stdin is a pipe the proxy ends as that pipe closes (a test's peer process);
otherwise it runs until it is stopped.
"""

import argparse
import http
import json
import os
import select
import socket
import ssl
import stat
import struct
import sys
import threading
import time

MODE_NAMES = ('pass', 'refuse', 'hold', 'reset', 'cut', 'stall', 'silent', 'drop', 'status')
COUNTED = ('cut', 'stall')
NUMBERED = COUNTED + ('status',)
# A reset request resets the client this long after its last byte went on
# when the server says nothing.
RESET_WITHOUT_ANSWER = 1.0
TICK = 0.05


class Mode:
    """One mode: a name and, for cut and stall, a number of answer bytes
    (for status, the status code)."""

    def __init__(self, name, count=0):
        self.name, self.count = name, count

    def __str__(self):
        return '%s %d' % (self.name, self.count) if self.name in NUMBERED else self.name


def parse_mode(words, allow_existing=False):
    """(Mode, existing) from the words of a mode; ValueError naming what is wrong."""
    if not words or words[0] not in MODE_NAMES:
        raise ValueError('unknown mode %r (one of %s)' % (' '.join(words), ', '.join(MODE_NAMES)))
    name, rest = words[0], words[1:]
    if name in COUNTED:
        if len(rest) != 1 or not rest[0].isdigit():
            raise ValueError('%s takes one number of bytes' % name)
        return Mode(name, int(rest[0])), False
    if name == 'status':
        if len(rest) != 1 or not rest[0].isdigit() or not 100 <= int(rest[0]) <= 599:
            raise ValueError('status takes one status code (100-599)')
        return Mode(name, int(rest[0])), False
    if name == 'silent' and allow_existing and rest == ['existing']:
        return Mode(name), True
    if rest:
        raise ValueError('%s takes no more words (%s)' % (name, ' '.join(rest)))
    return Mode(name), False


def parse_match(text, http):
    """The bytes of a match from hex; ValueError naming what is wrong."""
    if not http:
        raise ValueError('match needs --http (a request must be known whole)')
    try:
        match = bytes.fromhex(text)
    except ValueError:
        raise ValueError('match takes an even number of hex digits, not %r' % text)
    if not match:
        raise ValueError('match takes at least one byte')
    return match


def parse_address(text, default_host='127.0.0.1'):
    """(host, port) from PORT, HOST:PORT or [V6]:PORT."""
    text = str(text)
    if text.startswith('['):
        host, _, port = text[1:].partition(']:')
    elif ':' in text:
        host, _, port = text.rpartition(':')
    else:
        host, port = default_host, text
    return host, int(port)


def family_of(host):
    return socket.AF_INET6 if ':' in host else socket.AF_INET


def receive(sock):
    """What sock has now: bytes, b'' when its link ended, or None when a TLS
    link carried only a record without data (a TLS 1.3 session ticket the
    target sends once its handshake ended) or a record not whole yet. A TLS
    link is read without blocking: a blocking read would wait there for
    data the target sends only once it has the request, which the client
    may not have sent yet."""
    tls = isinstance(sock, ssl.SSLSocket)
    try:
        if tls:
            sock.setblocking(False)
        return sock.recv(65536)
    except ssl.SSLWantReadError:
        return None
    except OSError:
        return b''
    finally:
        if tls and sock.fileno() != -1:
            sock.setblocking(True)


def status_answer(code):
    """A whole HTTP answer of the status code with a short body, the link to close after it."""
    try:
        phrase = http.HTTPStatus(code).phrase
    except ValueError:
        phrase = 'Status'
    body = ('<html><body>%d %s (fault proxy)</body></html>' % (code, phrase)).encode()
    head = 'HTTP/1.1 %d %s\r\nContent-Type: text/html\r\nContent-Length: %d\r\nConnection: close\r\n\r\n'
    return (head % (code, phrase, len(body))).encode() + body


def reset_socket(sock):
    """Closes sock with a reset (RST) rather than an orderly end."""
    try:
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack('ii', 1, 0))
    except OSError:
        pass
    sock.close()


class HttpFramer:
    """Splits a client's byte stream at the starts of HTTP requests."""

    def __init__(self):
        self.state, self.line, self.left, self.head = 'idle', b'', 0, []

    def feed(self, data):
        """[(bytes, starts_a_request)] covering data in order."""
        pieces, begin, starts, i = [], 0, False, 0
        while i < len(data):
            if self.state == 'idle':
                if i > begin:
                    pieces.append((data[begin:i], starts))
                begin, starts, self.state, self.head = i, True, 'head', []
            if self.state in ('body', 'chunk-data'):
                take = min(self.left, len(data) - i)
                i, self.left = i + take, self.left - take
                if self.left == 0:
                    self.state = 'idle' if self.state == 'body' else 'chunk-size'
                continue
            end = data.find(b'\n', i)
            if end < 0:
                self.line += data[i:]
                break
            line, self.line, i = (self.line + data[i:end]).rstrip(b'\r'), b'', end + 1
            self.on_line(line)
        if len(data) > begin:
            pieces.append((data[begin:], starts))
        return pieces

    def on_line(self, line):
        if self.state == 'head':
            if line:
                self.head.append(line)
            elif self.head:
                self.begin_body()
        elif self.state == 'chunk-size':
            try:
                size = int(line.split(b';')[0].strip() or b'0', 16)
            except ValueError:
                size = 0
            self.state, self.left = ('trailers', 0) if size == 0 else ('chunk-data', size + 2)
        elif self.state == 'trailers' and not line:
            self.state = 'idle'

    def begin_body(self):
        fields = {}
        for line in self.head[1:]:
            name, _, value = line.partition(b':')
            fields[name.strip().lower()] = value.strip().lower()
        if b'chunked' in fields.get(b'transfer-encoding', b''):
            self.state = 'chunk-size'
            return
        try:
            self.left = int(fields.get(b'content-length', b'0'))
        except ValueError:
            self.left = 0
        self.state = 'body' if self.left > 0 else 'idle'


class Stats:
    def __init__(self):
        self.connections, self.requests = {}, {}
        self.connections_total = self.requests_total = 0

    def as_dict(self, open_links):
        return {'connections': dict(self.connections), 'requests': dict(self.requests),
                'connections_total': self.connections_total, 'requests_total': self.requests_total,
                'open': open_links}


class Commands:
    """The control verbs over command(line), shared by the proxy itself and
    a client of a proxy's control port."""

    def mode(self, text):
        return self.checked('mode ' + text)

    def next(self, count, text):
        return self.checked('next %d %s' % (count, text))

    def match_bytes(self, data):
        """Only requests carrying data take the modes from now on (None: all)."""
        return self.checked('match ' + ('any' if data is None else data.hex()))

    def stats(self):
        return json.loads(self.checked('stats'))

    def reset_stats(self):
        return self.checked('reset-stats')

    def wait_requests(self, count, seconds=10.0):
        """The stats once count requests were seen (each counted as its head
        comes, before its body is forwarded); RuntimeError after seconds."""
        return json.loads(self.checked('wait %d %g' % (count, seconds)))

    def checked(self, line):
        answer = self.command(line)
        if answer.startswith('error'):
            raise RuntimeError(answer)
        return answer


class TcpLink:
    """One client connection and its connection to the target."""

    def __init__(self, proxy, client):
        self.proxy, self.client, self.upstream = proxy, client, None
        self.framer = HttpFramer() if proxy.http else None
        self.whole = None           # the request gathered whole while a match is set
        self.mode = None            # the mode of the current request
        self.terminal = None        # hold, stall or silent: no answer from now on; drop: no request
        self.answered = 0           # answer bytes forwarded for the current request
        self.answer_since = True    # the server spoke since the client last did
        self.reset_due = None
        self.client_open = self.upstream_open = True
        self.deadline = None

    def run(self):
        try:
            self.serve()
        except OSError:
            pass
        finally:
            for sock in (self.client, self.upstream):
                if sock is not None:
                    try:
                        sock.close()
                    except OSError:
                        pass
            self.proxy.forget(self)

    def serve(self):
        first = self.proxy.on_accept(self)
        if first is not None and first.name == 'refuse':
            reset_socket(self.client)
            return
        if first is not None:
            self.begin(first)
        if self.proxy.tls is not None and self.terminal != 'silent' and not self.end_tls():
            return
        if self.terminal != 'silent':
            try:
                self.upstream = socket.create_connection(self.proxy.target, timeout=5)
                if self.proxy.target_tls is not None:
                    self.upstream = self.proxy.target_tls.wrap_socket(self.upstream,
                                                                      server_hostname=self.proxy.target[0])
                    self.upstream.settimeout(None)
            except (OSError, ValueError):
                reset_socket(self.client)
                return
        while not self.proxy.closed:
            socks = [s for s, o in ((self.client, self.client_open), (self.upstream, self.upstream_open))
                     if s is not None and o]
            if not socks or (self.deadline and time.monotonic() > self.deadline):
                return
            waiting = self.client_ready([]) or self.upstream_ready([])
            ready, _, _ = select.select(socks, [], [], 0 if waiting else TICK)
            if self.reset_due and time.monotonic() >= self.reset_due:
                return reset_socket(self.client)
            if self.client_ready(ready) and self.from_client() == 'end':
                return
            if self.upstream_ready(ready) and self.from_upstream() == 'end':
                return

    def end_tls(self):
        """The client's TLS handshake, answered with the proxy's certificate;
        False (the link closed) when it fails."""
        self.client.settimeout(10)
        try:
            self.client = self.proxy.tls.wrap_socket(self.client, server_side=True)
        except (OSError, ValueError):
            self.client.close()
            return False
        self.client.settimeout(None)
        return True

    def client_ready(self, ready):
        # Bytes the TLS layer decrypted already are ready whatever select says.
        pending = isinstance(self.client, ssl.SSLSocket) and self.client_open and self.client.pending() > 0
        return self.client in ready or pending

    def upstream_ready(self, ready):
        if self.upstream is None:
            return False
        pending = isinstance(self.upstream, ssl.SSLSocket) and self.upstream_open and self.upstream.pending() > 0
        return self.upstream in ready or pending

    def begin(self, mode):
        """Starts a request (or, per connection, the link) under mode."""
        self.mode, self.answered, self.reset_due = mode, 0, None
        if mode.name in ('hold', 'silent', 'drop'):
            self.terminal = mode.name

    def from_client(self):
        data = receive(self.client)
        if data is None:
            return None
        if not data:
            self.client_open = False
            if self.terminal == 'silent' or self.upstream is None or not self.upstream_open:
                return 'end'
            # (A TLS link to the target cannot be half closed and still read.)
            if not isinstance(self.upstream, ssl.SSLSocket):
                self.upstream.shutdown(socket.SHUT_WR)
            self.deadline = time.monotonic() + 5
            return None
        pieces = self.framer.feed(data) if self.framer else [(data, self.answer_since or self.mode is None)]
        self.answer_since = False
        if self.framer and (self.whole is not None or self.proxy.matching()):
            return self.gather(pieces)
        for piece, starts in pieces:
            if starts and self.start_request() == 'end':
                return 'end'
            if self.terminal in ('silent', 'drop') or self.upstream is None:
                continue
            self.upstream.sendall(piece)
            if self.mode is not None and self.mode.name == 'reset':
                self.reset_due = time.monotonic() + RESET_WITHOUT_ANSWER
        return None

    def gather(self, pieces):
        """While a match is set: each request is gathered whole, then takes
        its mode (or passes) and goes on as one piece."""
        for piece, starts in pieces:
            if starts and self.whole is not None and self.send_whole() == 'end':
                return 'end'
            if starts:
                self.whole = b''
            if self.whole is not None:
                self.whole += piece
            elif self.terminal not in ('silent', 'drop') and self.upstream is not None:
                self.upstream.sendall(piece)   # the rest of one begun before the match was set
        if self.whole is not None and self.framer.state == 'idle':
            return self.send_whole()
        return None

    def send_whole(self):
        data, self.whole = self.whole, None
        if self.start_request(data) == 'end':
            return 'end'
        if self.terminal in ('silent', 'drop') or self.upstream is None:
            return None
        self.upstream.sendall(data)
        if self.mode is not None and self.mode.name == 'reset':
            self.reset_due = time.monotonic() + RESET_WITHOUT_ANSWER
        return None

    def start_request(self, data=None):
        if self.terminal or self.proxy.per_connection:
            self.proxy.count_request(self.terminal or (self.mode.name if self.mode else 'pass'))
            return None
        mode = self.proxy.take_mode(data)
        if mode.name == 'refuse':
            reset_socket(self.client)
            return 'end'
        self.begin(mode)
        return None

    def from_upstream(self):
        data = receive(self.upstream)
        if data is None:
            return None
        self.answer_since = True
        if not data:
            self.upstream_open = False
            if self.terminal:
                return None         # the client keeps its open, quiet link
            if self.mode is not None and self.mode.name == 'reset':
                reset_socket(self.client)
                return 'end'
            if self.mode is not None and self.mode.name == 'status':
                return self.answer_status()
            self.client.shutdown(socket.SHUT_WR)
            self.deadline = time.monotonic() + 5
            return None
        if self.terminal and self.terminal != 'drop':
            return None
        name = self.mode.name if self.mode else 'pass'
        if name == 'reset':
            reset_socket(self.client)
            return 'end'
        if name == 'status':
            return self.answer_status()
        if name in COUNTED:
            room = max(0, self.mode.count - self.answered)
            self.client.sendall(data[:room])
            self.answered += min(room, len(data))
            if self.answered < self.mode.count:
                return None
            if name == 'cut':
                self.client.shutdown(socket.SHUT_RDWR)
                return 'end'
            self.terminal = 'stall'
            return None
        self.client.sendall(data)
        return None

    def answer_status(self):
        """The status answer in place of the server's, then the link closed."""
        self.client.sendall(status_answer(self.mode.count))
        self.client.shutdown(socket.SHUT_RDWR)
        return 'end'

    def silence(self):
        self.terminal = 'silent'


class UdpRelay:
    """The UDP side: each client address is a 'connection' with a socket of
    its own towards the target; each datagram a request."""

    class Session:
        def __init__(self, address, upstream):
            self.address, self.upstream = address, upstream
            self.mode, self.terminal, self.answered = Mode('pass'), None, 0

        def silence(self):
            self.terminal = 'silent'

    def __init__(self, proxy, sock):
        self.proxy, self.sock, self.sessions = proxy, sock, {}

    def run(self):
        while not self.proxy.closed:
            ups = {s.upstream: s for s in list(self.sessions.values())}
            try:
                ready, _, _ = select.select([self.sock] + list(ups), [], [], TICK)
            except (OSError, ValueError):
                return
            for sock in ready:
                try:
                    if sock is self.sock:
                        self.from_client(*sock.recvfrom(65536))
                    else:
                        self.from_upstream(ups[sock], sock.recv(65536))
                except OSError:
                    pass

    def from_client(self, data, address):
        session = self.sessions.get(address)
        if session is None:
            first = self.proxy.on_accept(None)
            if first is not None and first.name == 'refuse':
                return
            upstream = socket.socket(family_of(self.proxy.target[0]), socket.SOCK_DGRAM)
            upstream.connect(self.proxy.target)
            session = self.Session(address, upstream)
            self.sessions[address] = session
            self.proxy.remember(session)
            if first is not None:
                session.mode = first
                if first.name == 'silent':
                    session.terminal = 'silent'
        if session.terminal or self.proxy.per_connection:
            self.proxy.count_request(session.terminal or session.mode.name)
        else:
            session.mode = self.proxy.take_mode()
            if session.mode.name == 'silent':
                session.terminal = 'silent'
        session.answered = 0
        if session.terminal == 'silent' or session.mode.name in ('refuse', 'drop'):
            return
        session.upstream.send(data)

    def from_upstream(self, session, data):
        name = session.mode.name
        if session.terminal or name in ('hold', 'reset', 'refuse'):
            return
        if name in COUNTED:
            room = max(0, session.mode.count - session.answered)
            session.answered += min(room, len(data))
            data = data[:room]
            if not data:
                return
        self.sock.sendto(data, session.address)


class FaultProxy(Commands):
    """The proxy, in this process:

        with FaultProxy(('127.0.0.1', server_port), http=True) as proxy:
            proxy.mode('hold')
            ... the client under test connects to proxy.port ...
            proxy.wait_requests(1)
    """

    def __init__(self, target, listen=('127.0.0.1', 0), udp=False, http=False, mode='pass',
                 per_connection=False, control=('127.0.0.1', 0), match=None, tls=None, target_tls=None):
        self.target = parse_address(target) if isinstance(target, (str, int)) else tuple(target)
        self.listen_at = parse_address(listen) if isinstance(listen, (str, int)) else tuple(listen)
        self.control_at = parse_address(control) if isinstance(control, (str, int)) else tuple(control)
        self.udp, self.http, self.per_connection = udp, http, per_connection
        # tls: (certificate file, key file) for the client's side, or None.
        self.tls = None
        if tls is not None:
            self.tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            self.tls.load_cert_chain(tls[0], tls[1])
        # target_tls: the CA file the target's certificate is checked against, or None.
        self.target_tls = ssl.create_default_context(cafile=target_tls) if target_tls is not None else None
        self.standing, _ = parse_mode(mode.split())
        self.match = parse_match(match, http) if match is not None else None
        self.queue, self.links, self.stats_ = [], set(), Stats()
        self.lock = threading.Condition()
        self.closed = False
        self.listener = self.control_sock = None

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.close()

    def start(self):
        host, port = self.listen_at
        kind = socket.SOCK_DGRAM if self.udp else socket.SOCK_STREAM
        self.listener = socket.socket(family_of(host), kind)
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind((host, port))
        self.control_sock = socket.socket(family_of(self.control_at[0]), socket.SOCK_STREAM)
        self.control_sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.control_sock.bind(self.control_at)
        self.control_sock.listen(16)
        if self.udp:
            self.spawn(UdpRelay(self, self.listener).run)
        else:
            self.listener.listen(128)
            self.spawn(self.accept_loop, self.listener, self.serve_link)
        self.spawn(self.accept_loop, self.control_sock, self.control_session)
        return self

    @property
    def port(self):
        return self.listener.getsockname()[1]

    @property
    def control_port(self):
        return self.control_sock.getsockname()[1]

    def first_line(self):
        return json.dumps({'listen': self.port, 'control': self.control_port, 'udp': self.udp,
                           'target': '%s:%d' % self.target, 'mode': str(self.standing),
                           'tls': self.tls is not None, 'target_tls': self.target_tls is not None})

    def close(self):
        self.closed = True
        for sock in (self.listener, self.control_sock):
            if sock is not None:
                try:
                    sock.close()
                except OSError:
                    pass
        with self.lock:
            links = list(self.links)
        for link in links:
            sock = getattr(link, 'client', None) or getattr(link, 'upstream', None)
            try:
                sock.shutdown(socket.SHUT_RDWR)
            except (OSError, AttributeError):
                pass

    @staticmethod
    def spawn(target, *args):
        threading.Thread(target=target, args=args, daemon=True).start()

    def accept_loop(self, listener, serve):
        """Hands each connection listener accepts to serve, on a thread of its own."""
        while not self.closed:
            try:
                conn, _ = listener.accept()
            except OSError:
                if self.closed:
                    return
                time.sleep(TICK)
                continue
            self.spawn(serve, conn)

    def serve_link(self, client):
        client.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        link = TcpLink(self, client)
        self.remember(link)
        link.run()

    # The modes, as the links take them.

    def on_accept(self, link):
        """Counts a new connection; the mode it starts under when that mode
        applies at once (refuse, silent, or any mode per connection), else None."""
        with self.lock:
            upcoming = self.queue[0] if self.queue else self.standing
            taken = None
            if self.match is not None:
                upcoming = Mode('pass')   # which mode comes is known only once a request is whole
            elif upcoming.name in ('refuse', 'silent') or self.per_connection:
                taken = self.take_locked()
            self.count_locked(self.stats_.connections, upcoming.name, True)
            return taken

    def matching(self):
        with self.lock:
            return self.match is not None

    def take_mode(self, data=None):
        """The mode of a request; with a match set, of a whole request (data),
        which passes unless it carries the bytes."""
        with self.lock:
            if self.match is not None and (data is None or self.match not in data):
                mode = Mode('pass')
            else:
                mode = self.take_locked()
            self.count_locked(self.stats_.requests, mode.name, False)
            return mode

    def take_locked(self):
        return self.queue.pop(0) if self.queue else self.standing

    def count_request(self, name):
        with self.lock:
            self.count_locked(self.stats_.requests, name, False)

    def count_locked(self, table, name, connection):
        table[name] = table.get(name, 0) + 1
        if connection:
            self.stats_.connections_total += 1
        else:
            self.stats_.requests_total += 1
        self.lock.notify_all()

    def remember(self, link):
        with self.lock:
            self.links.add(link)

    def forget(self, link):
        with self.lock:
            self.links.discard(link)

    # The control verbs.

    def command(self, line):
        words = line.split()
        try:
            if not words:
                raise ValueError('empty line')
            verb, rest = words[0], words[1:]
            handler = {'mode': self.do_mode, 'next': self.do_next, 'match': self.do_match, 'stats': self.do_stats,
                       'reset-stats': self.do_reset_stats, 'wait': self.do_wait}.get(verb)
            if handler is None:
                raise ValueError('unknown verb %r (mode, next, match, stats, reset-stats, wait)' % verb)
            return handler(rest)
        except ValueError as e:
            return 'error %s' % e

    def do_mode(self, words):
        mode, existing = parse_mode(words, allow_existing=True)
        with self.lock:
            if existing:
                for link in self.links:
                    link.silence()
                self.standing = Mode('pass')
            else:
                self.standing = mode
        return 'ok'

    def do_next(self, words):
        if not words or not words[0].isdigit():
            raise ValueError('next takes a count and a mode')
        mode, _ = parse_mode(words[1:])
        with self.lock:
            self.queue.extend([mode] * int(words[0]))
        return 'ok'

    def do_match(self, words):
        if len(words) != 1:
            raise ValueError('match takes the bytes as hex, or "any"')
        match = None if words[0] == 'any' else parse_match(words[0], self.http)
        with self.lock:
            self.match = match
        return 'ok'

    def do_stats(self, words):
        if words:
            raise ValueError('stats takes no more words')
        with self.lock:
            return json.dumps(self.stats_.as_dict(len(self.links)))

    def do_reset_stats(self, words):
        if words:
            raise ValueError('reset-stats takes no more words')
        with self.lock:
            self.stats_ = Stats()
        return 'ok'

    def do_wait(self, words):
        if not 1 <= len(words) <= 2 or not words[0].isdigit():
            raise ValueError('wait takes a count of requests and at most a number of seconds')
        count, seconds = int(words[0]), float(words[1]) if len(words) == 2 else 10.0
        end = time.monotonic() + seconds
        with self.lock:
            while self.stats_.requests_total < count:
                left = end - time.monotonic()
                if left <= 0:
                    return 'error E_TIMEOUT %d requests not seen in %gs (%d seen)' % (
                        count, seconds, self.stats_.requests_total)
                self.lock.wait(left)
            return json.dumps(self.stats_.as_dict(len(self.links)))

    def control_session(self, conn):
        with conn, conn.makefile('rb') as lines:
            for raw in lines:
                answer = self.command(raw.decode('utf-8', 'replace'))
                try:
                    conn.sendall(answer.encode() + b'\n')
                except OSError:
                    return


class ControlClient(Commands):
    """The control port of a proxy running elsewhere (another process)."""

    def __init__(self, port, host='127.0.0.1', timeout=30):
        self.sock = socket.create_connection((host, port), timeout=timeout)
        self.lines = self.sock.makefile('rb')

    def command(self, line):
        self.sock.sendall(line.strip().encode() + b'\n')
        return self.lines.readline().decode().rstrip('\n')

    def close(self):
        self.lines.close()
        self.sock.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def ask(argv):
    """fault_proxy.py ask PORT LINE...: one control line to the proxy whose
    control port is PORT; prints the answer, fails on an error answer."""
    if len(argv) < 2 or not argv[0].isdigit():
        sys.exit('usage: fault_proxy.py ask CONTROL_PORT LINE...')
    with ControlClient(int(argv[0])) as control:
        answer = control.command(' '.join(argv[1:]))
    print(answer)
    return 1 if answer.startswith('error') or not answer else 0


def main(argv=None):
    argv = sys.argv[1:] if argv is None else argv
    if argv[:1] == ['ask']:
        sys.exit(ask(argv[1:]))
    parser = argparse.ArgumentParser(description='A fault proxy between a client and its peer.')
    parser.add_argument('--target', required=True, help='PORT or HOST:PORT the proxy forwards to')
    parser.add_argument('--listen', default='127.0.0.1:0', help='PORT or HOST:PORT to listen on (default: a free one)')
    parser.add_argument('--control', default='127.0.0.1:0', help='PORT or HOST:PORT of the control port')
    parser.add_argument('--udp', action='store_true', help='relay datagrams rather than TCP')
    parser.add_argument('--http', action='store_true', help='count requests by HTTP framing')
    parser.add_argument('--per-connection', action='store_true',
                        help='each connection takes one mode, for all it carries (TLS, for instance)')
    parser.add_argument('--mode', default='pass', help='the mode to start in, e.g. "cut 120"')
    parser.add_argument('--match', help='with --http: only requests carrying these bytes (hex) take the modes')
    parser.add_argument('--tls', nargs=2, metavar=('CERT', 'KEY'),
                        help="end the client's TLS with this certificate and key (PEM files), forward plain bytes")
    parser.add_argument('--target-tls', metavar='CA',
                        help='speak TLS to the target too, its certificate checked against this CA file (PEM)')
    parser.add_argument('--port-file', help='also write the first line to this file')
    args = parser.parse_args(argv)
    try:
        parse_mode(args.mode.split())
        if args.match is not None:
            parse_match(args.match, args.http)
    except ValueError as e:
        parser.error(str(e))
    if (args.tls or args.target_tls) and args.udp:
        parser.error('--tls and --target-tls are for TCP links')
    try:
        proxy = FaultProxy(args.target, listen=args.listen, udp=args.udp, http=args.http, mode=args.mode,
                           per_connection=args.per_connection, control=args.control, match=args.match,
                           tls=args.tls, target_tls=args.target_tls).start()
    except (OSError, ssl.SSLError) as e:
        parser.error('cannot start: %s' % e)
    line = proxy.first_line()
    if args.port_file:
        tmp = args.port_file + '.tmp'
        with open(tmp, 'w') as f:
            f.write(line + '\n')
        os.replace(tmp, args.port_file)
    print(line, flush=True)
    if stat.S_ISFIFO(os.fstat(0).st_mode):
        while sys.stdin.buffer.read(4096):
            pass
    else:
        threading.Event().wait()
    proxy.close()


if __name__ == '__main__':
    try:
        main()
    except KeyboardInterrupt:
        pass
