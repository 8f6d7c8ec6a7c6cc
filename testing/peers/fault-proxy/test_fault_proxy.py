#!/usr/bin/python3
"""Checks of the fault proxy against a tiny loopback HTTP server and a UDP
echo server: each mode as a client sees it and as the server sees it, the
request framing, the control port and the command line."""

import http.server
import json
import os
import shutil
import socket
import ssl
import subprocess
import sys
import tempfile
import threading
import time
import unittest

import fault_proxy as fp

HERE = os.path.dirname(os.path.abspath(__file__))
BODY = b'x' * 1000
QUIET = 1.0   # how long a client listens to be sure nothing comes


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'

    def do_GET(self):
        self.server.seen.append(('GET', self.path, b''))
        self.answer()

    def do_POST(self):
        if 'chunked' in self.headers.get('Transfer-Encoding', ''):
            body = b''
            while True:
                size = int(self.rfile.readline().split(b';')[0], 16)
                if size == 0:
                    self.rfile.readline()
                    break
                body += self.rfile.read(size + 2)[:size]
        else:
            body = self.rfile.read(int(self.headers.get('Content-Length', 0)))
        self.server.seen.append(('POST', self.path, body))
        self.answer()

    def answer(self):
        self.send_response(200)
        self.send_header('Content-Length', str(len(BODY)))
        self.end_headers()
        self.wfile.write(BODY)

    def log_message(self, *args):
        pass


def request(method, path, body=b'', chunked=False):
    head = '%s %s HTTP/1.1\r\nHost: peer\r\n' % (method, path)
    if chunked:
        return (head + 'Transfer-Encoding: chunked\r\n\r\n').encode() + b'%x\r\n%s\r\n0\r\n\r\n' % (len(body), body)
    if body:
        head += 'Content-Length: %d\r\n' % len(body)
    return (head + '\r\n').encode() + body


def read_all(sock, seconds=QUIET):
    """(bytes read, how the read ended: 'closed', 'reset' or 'open')."""
    sock.settimeout(seconds)
    got = b''
    try:
        while True:
            data = sock.recv(65536)
            if not data:
                return got, 'closed'
            got += data
    except ConnectionResetError:
        return got, 'reset'
    except ssl.SSLEOFError:
        # A TLS reader is told of a reset as of an end without the TLS close.
        return got, 'ended'
    except socket.timeout:
        return got, 'open'


def read_answer(sock):
    """One whole answer of the test server (its head and BODY)."""
    sock.settimeout(10)
    got = b''
    while not got.endswith(BODY):
        data = sock.recv(65536)
        if not data:
            break
        got += data
    return got


class TcpModesTest(unittest.TestCase):
    def setUp(self):
        self.server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
        self.server.handle_error = lambda *args: None   # a client the proxy reset or cut
        self.server.seen = []
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.proxy = fp.FaultProxy(('127.0.0.1', self.server.server_address[1]), http=True).start()
        self.links = []

    def tearDown(self):
        for link in self.links:
            link.close()
        self.proxy.close()
        self.server.shutdown()
        self.server.server_close()

    def connect(self):
        link = socket.create_connection(('127.0.0.1', self.proxy.port), timeout=10)
        self.links.append(link)
        return link

    def wait_seen(self, count):
        end = time.monotonic() + 10
        while len(self.server.seen) < count and time.monotonic() < end:
            time.sleep(0.02)
        return len(self.server.seen)

    def test_each_mode_as_client_and_server_see_it(self):
        # mode, what the client reads, how its link ends, whether the server got the request
        cases = [
            ('pass', 'whole', 'open', True),
            ('refuse', 'nothing', 'reset', False),
            ('hold', 'nothing', 'open', True),
            ('reset', 'nothing', 'reset', True),
            ('cut 120', 120, 'closed', True),
            ('stall 120', 120, 'open', True),
            ('silent', 'nothing', 'open', False),
            ('drop', 'nothing', 'open', False),
            ('status 504', b'HTTP/1.1 504 Gateway Timeout\r\n', 'closed', True),
        ]
        for mode, reads, ends, delivered in cases:
            with self.subTest(mode=mode):
                self.server.seen.clear()
                self.proxy.mode(mode)
                self.proxy.reset_stats()
                reset_at_send = False
                try:
                    link = self.connect()
                except ConnectionResetError:
                    # The reset came before the connection stood: the
                    # connect is told of it and nothing can go.
                    link = None
                if link is None:
                    got, how = b'', 'reset'
                else:
                    try:
                        link.sendall(request('POST', '/order', b'42'))
                    except ConnectionResetError:
                        # The reset came before the request went: the send is
                        # told of it, once, and the read then meets the end.
                        reset_at_send = True
                    got, how = read_all(link, QUIET if reads != 'whole' else 2)
                if reset_at_send and how == 'closed':
                    how = 'reset'
                if reads == 'whole':
                    self.assertTrue(got.endswith(BODY), got[:80])
                elif reads == 'nothing':
                    self.assertEqual(got, b'')
                elif isinstance(reads, bytes):
                    self.assertTrue(got.startswith(reads), got[:80])
                    self.assertNotIn(BODY, got)
                else:
                    self.assertEqual(len(got), reads)
                self.assertEqual(how, ends)
                if delivered:
                    self.assertEqual(self.wait_seen(1), 1)
                    self.assertEqual(self.server.seen[0], ('POST', '/order', b'42'))
                else:
                    self.assertEqual(self.server.seen, [])
                stats = self.proxy.stats()
                self.assertEqual(stats['connections_total'], 1)
                name = mode.split()[0]
                self.assertEqual(stats['connections'], {name: 1})
                self.assertEqual(stats['requests'], {} if name == 'refuse' else {name: 1})

    def test_silent_existing_quiets_open_links_only(self):
        old = self.connect()
        old.sendall(request('GET', '/a'))
        self.assertTrue(read_answer(old).endswith(BODY))
        self.proxy.mode('silent existing')
        old.sendall(request('GET', '/b'))
        self.assertEqual(read_all(old), (b'', 'open'))
        new = self.connect()
        new.sendall(request('GET', '/c'))
        self.assertTrue(read_answer(new).endswith(BODY))
        self.assertEqual([path for _, path, _ in self.server.seen], ['/a', '/c'])
        self.assertEqual(self.proxy.stats()['requests'], {'pass': 2, 'silent': 1})

    def test_next_applies_to_the_next_requests_only(self):
        self.proxy.next(1, 'reset')
        first = self.connect()
        first.sendall(request('POST', '/1', b'one'))
        self.assertEqual(read_all(first)[1], 'reset')
        second = self.connect()
        second.sendall(request('POST', '/2', b'two'))
        self.assertTrue(read_answer(second).endswith(BODY))
        self.assertEqual([body for _, _, body in self.server.seen], [b'one', b'two'])
        self.assertEqual(self.proxy.stats()['requests'], {'reset': 1, 'pass': 1})

    def test_http_framing_counts_each_request_of_a_link(self):
        # A request sent in three writes is one; the next one on the link,
        # chunked, takes the next mode.
        self.proxy.next(1, 'pass')
        self.proxy.next(1, 'hold')
        link = self.connect()
        first = request('POST', '/1', b'a' * 300)
        for piece in (first[:10], first[10:40], first[40:]):
            link.sendall(piece)
            time.sleep(0.05)
        self.assertTrue(read_answer(link).endswith(BODY))
        link.sendall(request('POST', '/2', b'b' * 5, chunked=True))
        self.assertEqual(self.wait_seen(2), 2)
        self.assertEqual(read_all(link), (b'', 'open'))
        self.assertEqual(self.proxy.stats()['requests'], {'pass': 1, 'hold': 1})
        self.assertEqual(self.server.seen[1], ('POST', '/2', b'bbbbb'))

    def test_a_match_lets_only_the_requests_carrying_its_bytes_take_the_modes(self):
        # Two links, then two requests on one link, the matching one split
        # across writes: only those carrying the bytes meet the modes (a
        # queued next is kept for them), the others pass.
        self.proxy.match_bytes(b'PICTURE')
        self.proxy.next(1, 'hold')
        self.proxy.mode('refuse')
        chat = self.connect()
        chat.sendall(request('POST', '/chat', b'a chat message'))
        self.assertTrue(read_answer(chat).endswith(BODY))
        held = self.connect()
        picture = request('POST', '/cmd', b'PICTURE of bob')
        for piece in (picture[:20], picture[20:-5], picture[-5:]):
            held.sendall(piece)
            time.sleep(0.05)
        self.assertEqual(self.wait_seen(2), 2)
        self.assertEqual(read_all(held), (b'', 'open'))
        mixed = self.connect()
        mixed.sendall(request('POST', '/chat', b'another message'))
        self.assertTrue(read_answer(mixed).endswith(BODY))
        mixed.sendall(request('POST', '/cmd', b'a PICTURE refused'))
        self.assertEqual(read_all(mixed)[1], 'reset')
        self.assertEqual([body for _, _, body in self.server.seen],
                         [b'a chat message', b'PICTURE of bob', b'another message'])
        self.assertEqual(self.proxy.stats()['requests'], {'pass': 2, 'hold': 1, 'refuse': 1})
        # Matching no more: every request takes the standing mode again.
        self.proxy.match_bytes(None)
        self.proxy.mode('pass')
        last = self.connect()
        last.sendall(request('GET', '/after'))
        self.assertTrue(read_answer(last).endswith(BODY))

    def test_drop_loses_what_the_client_sends_and_passes_what_the_server_pushes(self):
        # A server that pushes a line on each connection and then one for
        # every line it gets: once the link drops, the client's lines go
        # nowhere while the server's pushes still come.
        server = socket.create_server(('127.0.0.1', 0))
        self.addCleanup(server.close)
        got, ends = [], []

        def serve():
            conn, _ = server.accept()
            ends.append(conn)
            conn.sendall(b'hello\n')
            for line in conn.makefile('rb'):
                got.append(line)
                conn.sendall(b'push after ' + line)
        threading.Thread(target=serve, daemon=True).start()
        proxy = fp.FaultProxy(('127.0.0.1', server.getsockname()[1])).start()
        try:
            link = socket.create_connection(('127.0.0.1', proxy.port), timeout=10)
            self.links.append(link)
            self.assertEqual(link.recv(100), b'hello\n')
            link.sendall(b'one\n')
            self.assertEqual(link.recv(100), b'push after one\n')
            proxy.mode('drop')
            link.sendall(b'two\n')
            self.assertEqual(read_all(link), (b'', 'open'))
            # The server pushes by itself: it reaches the client.
            ends[0].sendall(b'unasked\n')
            self.assertEqual(read_all(link), (b'unasked\n', 'open'))
            proxy.mode('pass')
            link.sendall(b'three\n')
            self.assertEqual(read_all(link), (b'', 'open'))
            self.assertEqual(got, [b'one\n'])
            self.assertEqual(proxy.stats()['requests'], {'pass': 1, 'drop': 2})
        finally:
            proxy.close()

    def test_bursts_count_as_requests_without_http(self):
        proxy = fp.FaultProxy(('127.0.0.1', self.server.server_address[1])).start()
        try:
            link = socket.create_connection(('127.0.0.1', proxy.port), timeout=10)
            self.links.append(link)
            whole = request('POST', '/p', b'z' * 50)
            link.sendall(whole[:20])
            time.sleep(0.1)
            link.sendall(whole[20:])
            self.assertTrue(read_answer(link).endswith(BODY))
            link.sendall(request('GET', '/q'))
            self.assertTrue(read_answer(link).endswith(BODY))
            self.assertEqual(proxy.stats()['requests'], {'pass': 2})
        finally:
            proxy.close()

    def test_per_connection_takes_one_mode_for_all_a_link_carries(self):
        proxy = fp.FaultProxy(('127.0.0.1', self.server.server_address[1]), per_connection=True,
                              mode='cut 1500').start()
        try:
            link = socket.create_connection(('127.0.0.1', proxy.port), timeout=10)
            self.links.append(link)
            link.sendall(request('GET', '/1'))
            first = read_answer(link)
            link.sendall(request('GET', '/2'))
            rest, how = read_all(link, 2)
            self.assertEqual((len(first) + len(rest), how), (1500, 'closed'))
            self.assertEqual(proxy.stats()['requests'], {'cut': 2})
        finally:
            proxy.close()

    def test_refused_target_resets_the_client(self):
        # The port stays bound, never listening, so nothing can take it
        # meanwhile (the proxy's own listener, or another test's).
        spare = socket.socket()
        self.addCleanup(spare.close)
        spare.bind(('127.0.0.1', 0))
        port = spare.getsockname()[1]
        proxy = fp.FaultProxy(('127.0.0.1', port)).start()
        try:
            link = socket.create_connection(('127.0.0.1', proxy.port), timeout=10)
            self.links.append(link)
            self.assertEqual(read_all(link, 5)[1], 'reset')
        finally:
            proxy.close()

    def test_wait_answers_once_the_requests_came_or_times_out(self):
        self.proxy.mode('hold')
        link = self.connect()
        threading.Timer(0.3, lambda: link.sendall(request('GET', '/late'))).start()
        self.assertEqual(self.proxy.wait_requests(1, 10)['requests'], {'hold': 1})
        with self.assertRaisesRegex(RuntimeError, 'E_TIMEOUT'):
            self.proxy.wait_requests(2, 0.2)


class TlsModesTest(unittest.TestCase):
    """With a certificate the proxy ends the client's TLS: each HTTPS request
    meets its mode as a plain one does."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix='fault-proxy-tls-')
        cls.cert, cls.key = (os.path.join(cls.folder, name) for name in ('cert.pem', 'key.pem'))
        subprocess.run(['openssl', 'req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-days', '2', '-subj',
                        '/CN=localhost', '-addext', 'subjectAltName=IP:127.0.0.1', '-keyout', cls.key,
                        '-out', cls.cert], check=True, capture_output=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def setUp(self):
        self.server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
        self.server.handle_error = lambda *args: None
        self.server.seen = []
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.proxy = fp.FaultProxy(('127.0.0.1', self.server.server_address[1]), http=True,
                                   tls=(self.cert, self.key)).start()
        self.client = ssl.create_default_context(cafile=self.cert)

    def tearDown(self):
        self.proxy.close()
        self.server.shutdown()
        self.server.server_close()

    def connect(self):
        raw = socket.create_connection(('127.0.0.1', self.proxy.port), timeout=10)
        # Ragged ends (no TLS close) are read as ends, not as a clean close.
        link = self.client.wrap_socket(raw, server_hostname='127.0.0.1', suppress_ragged_eofs=False)
        self.addCleanup(link.close)
        return link

    def test_each_mode_on_an_https_request(self):
        # mode, what the client reads, how its link ends, whether the server got the request
        # (a TLS reader is told of a reset as of a ragged end: the plain
        # checks above see the reset itself, made by the same code)
        cases = [('pass', 'whole', 'open', True), ('reset', 'nothing', 'ended', True),
                 ('cut 120', 120, 'ended', True), ('hold', 'nothing', 'open', True),
                 ('status 500', b'HTTP/1.1 500 Internal Server Error\r\n', 'ended', True)]
        for mode, reads, ends, delivered in cases:
            with self.subTest(mode=mode):
                self.server.seen.clear()
                self.proxy.mode('pass')
                link = self.connect()
                # The first request passes on the same link: the mode is per request.
                link.sendall(request('GET', '/first'))
                self.assertTrue(read_answer(link).endswith(BODY))
                self.proxy.mode(mode)
                link.sendall(request('POST', '/order', b'42'))
                got, how = read_all(link, QUIET if reads != 'whole' else 2)
                how = 'ended' if how in ('closed', 'reset', 'ended') else how
                if reads == 'whole':
                    self.assertTrue(got.endswith(BODY), got[:80])
                elif reads == 'nothing':
                    self.assertEqual(got, b'')
                elif isinstance(reads, bytes):
                    self.assertTrue(got.startswith(reads), got[:80])
                else:
                    self.assertEqual(len(got), reads)
                self.assertEqual(how, ends)
                self.assertEqual(self.server.seen[-1][:2] == ('POST', '/order'), delivered, self.server.seen)

    def test_the_first_line_says_tls(self):
        self.assertTrue(json.loads(self.proxy.first_line())['tls'])
        self.assertFalse(json.loads(self.proxy.first_line())['target_tls'])


class TlsToTheTargetTest(TlsModesTest):
    """With a CA for the target as well, the proxy speaks TLS to an HTTPS
    target: the target reads each request as the client sent it, over TLS,
    and the modes act per request as before."""

    def setUp(self):
        self.server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(self.cert, self.key)
        self.server.socket = context.wrap_socket(self.server.socket, server_side=True)
        self.server.handle_error = lambda *args: None
        self.server.seen = []
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.proxy = fp.FaultProxy(('127.0.0.1', self.server.server_address[1]), http=True,
                                   tls=(self.cert, self.key), target_tls=self.cert).start()
        self.client = ssl.create_default_context(cafile=self.cert)

    def test_the_first_line_says_tls(self):
        self.assertTrue(json.loads(self.proxy.first_line())['target_tls'])

    def test_a_request_sent_after_the_targets_session_tickets_came_is_answered(self):
        # The target (TLS 1.3) sends its session tickets as its handshake
        # ends; a client that sends its request only once they came, as a
        # busy one may, is answered all the same.
        link = self.connect()
        time.sleep(QUIET)
        link.sendall(request('GET', '/late'))
        got, _ = read_all(link, 2)
        self.assertTrue(got.endswith(BODY), got[:80])
        self.assertEqual(self.server.seen[-1][:2], ('GET', '/late'))

    def test_a_target_whose_certificate_fails_the_check_resets_the_client(self):
        self.proxy.close()
        other = os.path.join(self.folder, 'other.pem')
        subprocess.run(['openssl', 'req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-days', '2', '-subj',
                        '/CN=other', '-keyout', os.path.join(self.folder, 'other.key'), '-out', other],
                       check=True, capture_output=True)
        self.proxy = fp.FaultProxy(('127.0.0.1', self.server.server_address[1]), http=True,
                                   tls=(self.cert, self.key), target_tls=other).start()
        link = self.connect()
        link.sendall(request('GET', '/first'))
        self.assertEqual(read_all(link, 2), (b'', 'ended'))
        self.assertEqual(self.server.seen, [])


class UdpModesTest(unittest.TestCase):
    def setUp(self):
        self.echo = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.echo.bind(('127.0.0.1', 0))
        self.received = []
        threading.Thread(target=self.serve, daemon=True).start()
        self.proxy = fp.FaultProxy(('127.0.0.1', self.echo.getsockname()[1]), udp=True).start()

    def serve(self):
        while True:
            try:
                data, address = self.echo.recvfrom(65536)
            except OSError:
                return
            self.received.append(data)
            self.echo.sendto(b'echo:' + data, address)

    def tearDown(self):
        self.proxy.close()
        self.echo.close()

    def client(self):
        sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        sock.settimeout(QUIET)
        sock.connect(('127.0.0.1', self.proxy.port))
        self.addCleanup(sock.close)
        return sock

    def ask(self, sock, data):
        sock.send(data)
        try:
            return sock.recv(65536)
        except socket.timeout:
            return None

    def test_each_mode_on_datagrams(self):
        # mode, the answer the client gets, whether the server got the datagram
        cases = [('pass', b'echo:ping', True), ('refuse', None, False), ('hold', None, True),
                 ('reset', None, True), ('cut 3', b'ech', True), ('stall 6', b'echo:p', True),
                 ('silent', None, False), ('drop', None, False)]
        for mode, answer, delivered in cases:
            with self.subTest(mode=mode):
                self.received.clear()
                self.proxy.mode(mode)
                self.assertEqual(self.ask(self.client(), b'ping'), answer)
                time.sleep(0.1)
                self.assertEqual(self.received, [b'ping'] if delivered else [])

    def test_silent_existing_and_next(self):
        old = self.client()
        self.assertEqual(self.ask(old, b'1'), b'echo:1')
        self.proxy.mode('silent existing')
        self.assertIsNone(self.ask(old, b'2'))
        new = self.client()
        self.proxy.next(1, 'hold')
        self.assertIsNone(self.ask(new, b'3'))
        self.assertEqual(self.ask(new, b'4'), b'echo:4')
        stats = self.proxy.stats()
        self.assertEqual(stats['requests'], {'pass': 2, 'silent': 1, 'hold': 1})
        self.assertEqual(stats['connections_total'], 2)


class ControlAndCommandLineTest(unittest.TestCase):
    def test_control_verbs_answer_ok_or_error(self):
        with fp.FaultProxy(('127.0.0.1', 9)) as proxy, fp.ControlClient(proxy.control_port) as control:
            for line, answer in [('mode hold', 'ok'), ('mode cut 120', 'ok'), ('mode silent existing', 'ok'),
                                 ('next 2 stall 10', 'ok'), ('next 1 status 504', 'ok'), ('reset-stats', 'ok'),
                                 ('mode pass', 'ok')]:
                self.assertEqual(control.command(line), answer, line)
            for line in ['mode', 'mode cut', 'mode cut x', 'mode hold now', 'mode silent soon', 'next reset',
                         'mode status', 'mode status 99', 'mode status 600', 'mode status 504 now',
                         'next 1 silent existing', 'stats now', 'jump', 'wait', 'wait 1 2 3',
                         'match 0fd1', 'match']:
                self.assertTrue(control.command(line).startswith('error '), line)
            self.assertEqual(json.loads(control.command('stats'))['requests_total'], 0)

    def test_a_match_takes_hex_bytes_over_http_only(self):
        with fp.FaultProxy(('127.0.0.1', 9), http=True) as proxy, fp.ControlClient(proxy.control_port) as control:
            for line, answer in [('match 0fd1', 'ok'), ('match any', 'ok')]:
                self.assertEqual(control.command(line), answer, line)
            for line in ['match', 'match 0fd', 'match xyz', 'match 0f d1']:
                self.assertTrue(control.command(line).startswith('error '), line)

    def test_command_line_prints_its_ports_and_writes_the_port_file(self):
        server = socket.socket()
        server.bind(('127.0.0.1', 0))
        server.listen(4)
        self.addCleanup(server.close)
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        port_file = os.path.join(folder, 'ports.json')
        proc = subprocess.Popen([sys.executable, os.path.join(HERE, 'fault_proxy.py'), '--target',
                                 str(server.getsockname()[1]), '--mode', 'cut 2', '--port-file', port_file],
                                stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        try:
            first = json.loads(proc.stdout.readline())
            with open(port_file) as f:
                self.assertEqual(json.loads(f.read()), first)
            self.assertEqual(first['mode'], 'cut 2')
            link = socket.create_connection(('127.0.0.1', first['listen']), timeout=10)
            link.sendall(b'hello')
            peer, _ = server.accept()
            self.assertEqual(peer.recv(5), b'hello')
            peer.sendall(b'world')
            self.assertEqual(read_all(link, 5), (b'wo', 'closed'))
            peer.close()
            link.close()
            with fp.ControlClient(first['control']) as control:
                self.assertEqual(control.stats()['requests'], {'cut': 1})
            script = os.path.join(HERE, 'fault_proxy.py')
            for line, code, answer in [(['mode', 'hold'], 0, b'ok\n'), (['mode', 'hold', 'now'], 1, b'error ')]:
                done = subprocess.run([sys.executable, script, 'ask', str(first['control'])] + line,
                                      capture_output=True)
                self.assertEqual(done.returncode, code)
                self.assertTrue(done.stdout.startswith(answer), done.stdout)
        finally:
            proc.stdin.close()
            proc.stdout.close()
            self.assertEqual(proc.wait(10), 0)

    def test_a_bad_mode_on_the_command_line_is_refused(self):
        result = subprocess.run([sys.executable, os.path.join(HERE, 'fault_proxy.py'), '--target', '9',
                                 '--mode', 'cut'], stdin=subprocess.DEVNULL, capture_output=True)
        self.assertEqual(result.returncode, 2)
        self.assertIn(b'cut takes one number', result.stderr)


if __name__ == '__main__':
    unittest.main()
