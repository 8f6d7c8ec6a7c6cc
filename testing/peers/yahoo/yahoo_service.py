#!/usr/bin/python3
"""Yahoo service emulator for the Yahoo IM binding's tests.

Python 3 standard library only, written apart from the binding. One state
machine per user behind four roles, each on its own loopback port:

  login      HTTPS (test CA): /config/pwtoken_get (token), /config/pwtoken_login
             (Y and T cookies as Set-Cookie, the first crumb in the body)
  messenger  crumb (GET /v1/session?.rand=), rejoin (GET /v1/session?c=&sid=),
             new session (POST /v1/session?c=..&notifyServerToken=1),
             keep-alive (POST /v1/session/keepalive)
  rest       contacts, ignore list, invisible list, presence, messages,
             buddies, buddy requests, sign-out, fallback notifications
  notify     the long poll /v1/pushchannel/<id>, held open until there are
             entries for the user or the idle time passes
  media      display images (/v1/displayImage/...), image files (/img/...),
             the push portal (/mpns/yim/register)

Every route checks its query, the Cookie and the header order, and records
the request with its secrets masked (values of passwd, token, c, sid and the
cookies become "<n>" with their length; rand values become "R").

Start: yahoo_service.py [--https-all] [--cert F --key F] [--idle S] [--demo];
the first line on stdout is JSON with the ports. Ends when stdin closes (or,
with --demo, when it is killed).

--demo defines the demo account "demo" (password "demo"): twelve buddies in
three groups with presences, status messages and pictures, a pending
authorisation, a blocked user, a stranger who writes after sign-in, and buddies
who answer every message they get.

Control (POST JSON to the control port, path /control):
  {"op": "user", "id": .., "password": .., "contacts": [...], "ignored": [..],
   "invisible": [..]}                    define a user
  {"op": "mode", "name": .., "value": ..}    misbehaviour (see MODES)
  {"op": "push", "user": .., "entries": [{"buddyStatus": {...}}, ...]}
                                         queue channel entries (sequence added
                                         unless "raw": true)
  {"op": "requests"}                     the recorded requests
  {"op": "state", "user": ..}            the user's session state
  {"op": "expire_login", "user": .., "password": ..}
                                         a new token (the one given before is
                                         refused), cookies and session
                                         forgotten, the password changed when
                                         given
  {"op": "clear"}                        forget recorded requests
  {"op": "ignored", "user": .., "ignored": [..]}
                                         the user's ignore list from now on
                                         (as changed elsewhere)
"""

import argparse
import json
import os
import signal
import socket
import ssl
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'support', 'python'))
from demo_memory import DemoMemory  # noqa: E402

PARTNER = 'trqwdx846'
JSON_TYPE = 'application/json; charset=utf-8'

# Misbehaviour switches (name: meaning). Values are consumed where noted.
MODES = {
    'wrong_password': 'token request answers without a token line',
    'crlf_token': 'token and cookie replies end lines with CR LF',
    'expire': 'next N calls (any route but login) answer 401 {"error":{"code":4}}',
    'expire_path': 'only calls whose path starts with this text expire',
    'hold_poll': 'next N channel polls wait, before any check, until a cookie login is answered (30 s at most)',
    'status403': 'next N channel polls answer 403',
    'nonjson': 'next N REST answers are 200 text/html',
    'malformed_entry': 'next channel answer has an entry without a name',
    'no_sequence': 'next channel answer has a second entry without sequence',
    'chunked': 'channel answers are chunked without Content-Length',
    'cut_list': 'contact list is cut mid-array',
    'huge_list': 'contact list of this many contacts',
    'deep_list': 'contact list nested this deep',
    'missing_cookie': 'cookie reply lacks the T cookie',
    'redirect': 'image downloads started from now on answer 302 first',
    'redirect_twice': 'image downloads started from now on answer 302 twice',
    'foreign_image': 'image lookups name an image on this foreign origin',
    'nopic': 'image lookups name a nopic address',
    'head_image': 'image lookups answer with the image itself',
    'reset': 'next N REST calls close the connection without an answer',
    'status': 'next REST call answers this status (with "status_body")',
    'message_reset': 'next N chat posts are taken, then the connection is reset without an answer',
    'message_hold': 'next N chat posts are taken and never answered (the connection stays open until the client goes)',
    'message_cut': 'next N chat posts are taken and answered 200 with a body cut after 5 bytes',
    'unacknowledged': 'channel polls leave the entries before their seq waiting, as if the service never heard '
                      'that they were taken (a new session is handed them again)',
}


def masked(value):
    return '<%d>' % len(value)


def mask_query(query):
    out = []
    for part in query.split('&') if query else []:
        name, eq, value = part.partition('=')
        if name in ('passwd', 'token', 'c', 'sid', 'login'):
            value = masked(urllib.parse.unquote_plus(value))
        elif name in ('rand', '.rand'):
            value = 'R'
        out.append(name + eq + value)
    return '&'.join(out)


def mask_cookie(value):
    parts = []
    for piece in value.split(';'):
        name, eq, rest = piece.partition('=')
        parts.append(name + eq + masked(rest) if eq else piece)
    return ';'.join(parts)


class User:
    def __init__(self, uid, password):
        self.id = uid
        self.password = password
        self.token = 'tok-%s-%05d' % (uid, int(time.time() * 1000) % 100000)
        self.y = self.t = self.crumb = self.sid = self.im = ''
        self.contacts = []
        self.ignored = []
        self.invisible = []
        self.entries = []       # channel entries waiting, each (sequence, entry)
        self.sequence = 0
        self.presence = None
        self.messages = []
        self.pushes = []
        self.cond = threading.Condition()
        self.signed_out = 0


class Service:
    def __init__(self, idle):
        self.lock = threading.Lock()
        self.users = {}
        self.modes = {}
        self.requests = []
        self.idle = idle
        self.ports = {}
        self.https_all = False
        self.demo = False
        self.renewals = 0
        self.logins = 0          # cookie logins answered
        self.held = 0            # channel polls waiting for one
        self.login_seen = threading.Condition()
        self.announced_rest = None   # the REST host named at sign-in, when not this one
        self.memory = DemoMemory('answered', 'announced')  # kept in the host root

    # ----- what the demo keeps across its runs (one file per host root)
    def load_memory(self, folder):
        self.memory.load(folder, 'yahoo-demo.json')

    def remember(self, key, value):
        self.memory.remember(key, value)

    def remembers(self, key, value):
        return self.memory.knows(key, value)

    def hold_until_login(self):
        with self.login_seen:
            start = self.logins
            self.held += 1
            self.login_seen.wait_for(lambda: self.logins > start, timeout=30)
            self.held -= 1

    def logged_in(self):
        with self.login_seen:
            self.logins += 1
            self.login_seen.notify_all()

    def record(self, role, handler, body):
        path, _, query = handler.path.partition('?')
        headers = []
        for name, value in handler.headers.items():
            if name.lower() in ('host', 'accept', 'accept-encoding', 'connection', 'transfer-encoding', 'expect'):
                continue
            headers.append([name, mask_cookie(value) if name.lower() == 'cookie' else value])
        with self.lock:
            self.requests.append({'role': role, 'method': handler.command, 'path': path,
                                  'query': mask_query(query), 'headers': headers, 'body': body})

    def take(self, name, default=None):
        """A counted mode: true while its count lasts."""
        with self.lock:
            value = self.modes.get(name)
            if isinstance(value, int) and not isinstance(value, bool) and value > 0:
                self.modes[name] = value - 1
                return True
            return False

    def mode(self, name):
        with self.lock:
            return self.modes.get(name)

    def by_cookie(self, cookie):
        jar = {}
        for piece in cookie.split(';'):
            name, _, value = piece.strip().partition('=')
            jar[name] = value
        with self.lock:
            for user in self.users.values():
                if user.y and jar.get('Y') == user.y.split(';')[0][2:] and jar.get('T') == user.t.split(';')[0][2:]:
                    return user, jar
        return None, jar

    def by_sid(self, sid):
        with self.lock:
            for user in self.users.values():
                if user.sid and user.sid == sid:
                    return user
        return None


def contact_json(c):
    contact = {'id': c['id'], 'presence': {'presenceState': c.get('presenceState', 0)}}
    if 'presenceMessage' in c:
        contact['presence']['presenceMessage'] = c['presenceMessage']
    if 'groups' in c:
        contact['groups'] = [{'name': g} for g in c['groups']]
    for key in ('authorized', 'clientType'):
        if key in c:
            contact[key] = c[key]
    return {'contact': contact}


DEMO_CONTACTS = [
    # id, group, presence (0 available, 2 busy, 999 away, -1 offline), status message
    ('ann', 'Friends', 0, 'At the beach'), ('bob', 'Friends', 2, 'In a meeting'),
    ('cyd', 'Friends', 999, ''), ('dora', 'Friends', -1, ''),
    ('eli', 'Family', 0, 'Cooking dinner'), ('fay', 'Family', 0, ''),
    ('gus', 'Family', -1, 'Back on Monday'), ('hal', 'Family', 999, 'Out for a walk'),
    ('ivy', 'Work', 0, 'Deadline today'), ('jon', 'Work', 2, ''),
    ('kim', 'Work', 0, ''), ('lou', 'Work', -1, ''),
]


def demo_user():
    user = User('demo', 'demo')
    user.contacts = [{'id': cid, 'groups': [group], 'presenceState': state, 'presenceMessage': message}
                     for cid, group, state, message in DEMO_CONTACTS]
    user.contacts.append({'id': 'newfriend', 'groups': ['Friends'], 'authorized': 0, 'presenceState': -1})
    user.ignored = ['spammer']
    return user


def demo_welcome(service, user):
    """Channel entries waiting for a new demo session: pictures, the request
    (until it was answered), the stranger's message (until it was delivered)
    and the greeting."""
    entries = [{'displayImage': {'sender': cid, 'checksum': 'demo-' + cid}} for cid, _, _, _ in DEMO_CONTACTS[:6]]
    if not service.remembers('answered', 'pen'):
        entries.append({'buddyAuthorize': {'sender': 'pen', 'nickName': 'Pen', 'msg': 'Hi, add me please'}})
    if not service.remembers('announced', 'stranger'):
        entries.append({'message': {'sender': 'stranger', 'msg': 'Hello, do we know each other?'}})
    entries.append({'message': {'sender': 'ann', 'msg': 'Welcome back!'}})
    for entry in entries:
        user.sequence += 1
        for payload in entry.values():
            payload['sequence'] = user.sequence
        user.entries.append(entry)


def hand_over(user):
    """What no poll acknowledged is handed to a new session, in its order,
    numbered from the new session's start (the entries come again)."""
    with user.cond:
        for entry in user.entries:
            user.sequence += 1
            for payload in entry.values():
                if isinstance(payload, dict):
                    payload['sequence'] = user.sequence


def announce_pictures(user):
    """A new session's channel brings the picture of every contact defined
    with a "checksum", as the demo's brings its buddies'."""
    with user.cond:
        for contact in user.contacts:
            if contact.get('checksum'):
                user.sequence += 1
                user.entries.append({'displayImage': {'sender': contact['id'], 'checksum': contact['checksum'],
                                                      'sequence': user.sequence}})
        user.cond.notify_all()


def make_handler(service, role):
    class Handler(BaseHTTPRequestHandler):
        protocol_version = 'HTTP/1.1'

        def log_message(self, *args):
            pass

        def body(self):
            length = int(self.headers.get('Content-Length') or 0)
            return self.rfile.read(length).decode('utf-8', 'replace') if length else ''

        def answer(self, status, body=b'', ctype=JSON_TYPE, headers=(), chunked=False):
            if isinstance(body, str):
                body = body.encode('utf-8')
            elif not isinstance(body, bytes):
                body = json.dumps(body).encode('utf-8')
            self.send_response(status)
            if ctype:
                self.send_header('Content-Type', ctype)
            for name, value in headers:
                self.send_header(name, value)
            if chunked:
                self.send_header('Transfer-Encoding', 'chunked')
                self.end_headers()
                for i in range(0, len(body), 7):
                    piece = body[i:i + 7]
                    self.wfile.write(b'%x\r\n%s\r\n' % (len(piece), piece))
                self.wfile.write(b'0\r\n\r\n')
            else:
                self.send_header('Content-Length', str(len(body)))
                self.end_headers()
                if self.command != 'HEAD':
                    self.wfile.write(body)
            self.wfile.flush()

        def reset(self):
            try:
                self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b'\x01\x00\x00\x00\x00\x00\x00\x00')
            except OSError:
                pass
            self.close_connection = True
            self.connection.close()

        def answer_taken_post(self):
            """The answer to a chat post the service has taken, or the fault
            switched on for the next ones."""
            if service.take('message_reset'):
                return self.reset()
            if service.take('message_hold'):
                # Never answered: wait until the client gives up and closes.
                self.close_connection = True
                self.connection.settimeout(120)
                try:
                    while self.connection.recv(1024):
                        pass
                except OSError:
                    pass
                return None
            if service.take('message_cut'):
                self.send_response(200)
                self.send_header('Content-Type', JSON_TYPE)
                self.send_header('Content-Length', '50')
                self.end_headers()
                self.wfile.write(b'{"res')
                self.wfile.flush()
                return self.reset()
            return self.answer(200, {})

        def query(self):
            return urllib.parse.parse_qs(self.path.partition('?')[2], keep_blank_values=True)

        def do_GET(self):
            self.route()

        def do_POST(self):
            self.route()

        def do_PUT(self):
            self.route()

        def do_DELETE(self):
            self.route()

        def do_HEAD(self):
            self.route()

        def route(self):
            body = self.body()
            path = self.path.partition('?')[0]
            if role == 'control':
                return self.control(body)
            service.record(role, self, body)
            try:
                getattr(self, 'role_' + role)(path, body)
            except (BrokenPipeError, ConnectionResetError):
                pass

        # --- control -----------------------------------------------------
        def control(self, body):
            op = json.loads(body or '{}')
            kind = op.get('op')
            out = {'ok': True}
            if kind == 'user':
                user = User(op['id'], op.get('password', ''))
                user.contacts = op.get('contacts', [])
                user.ignored = op.get('ignored', [])
                user.invisible = op.get('invisible', [])
                with service.lock:
                    service.users[op['id']] = user
            elif kind == 'mode':
                with service.lock:
                    service.modes[op['name']] = op.get('value')
            elif kind == 'push':
                user = service.users[op['user']]
                with user.cond:
                    for entry in op['entries']:
                        if not op.get('raw'):
                            user.sequence += 1
                            for payload in entry.values():
                                if isinstance(payload, dict):
                                    payload['sequence'] = user.sequence
                        user.entries.append(entry)
                    user.cond.notify_all()
            elif kind == 'expire_login':
                # As after a restart of the service: the token given before
                # is refused, cookies and session are forgotten (and the
                # password changed when one is given).
                user = service.users[op['user']]
                with service.lock:
                    service.renewals += 1
                    user.token = 'tok-%s-renewed%d' % (user.id, service.renewals)
                    user.y = user.t = user.crumb = user.sid = ''
                    user.password = op.get('password', user.password)
            elif kind == 'ignored':
                user = service.users[op['user']]
                with service.lock:
                    user.ignored = list(op.get('ignored', []))
            elif kind == 'announce':
                # The REST host that sign-ins name from now on (a proxy before this one).
                with service.lock:
                    service.announced_rest = op.get('rest') or None
            elif kind == 'requests':
                with service.lock:
                    out['requests'] = list(service.requests)
            elif kind == 'clear':
                with service.lock:
                    service.requests = []
            elif kind == 'state':
                user = service.users[op['user']]
                out.update({'sid': masked(user.sid), 'signedOut': user.signed_out, 'presence': user.presence,
                            'messages': user.messages, 'ignored': user.ignored, 'pushes': user.pushes,
                            'contacts': [c['id'] for c in user.contacts], 'pending': len(user.entries),
                            'heldPolls': service.held})
            self.answer(200, out)

        # --- login host --------------------------------------------------
        def role_login(self, path, body):
            q = self.query()
            end = '\r\n' if service.mode('crlf_token') else '\n'
            if q.get('src') != [PARTNER]:
                return self.answer(400, 'bad src', 'text/plain')
            if path == '/config/pwtoken_get':
                user = service.users.get(q.get('login', [''])[0])
                if user is None or q.get('passwd', [''])[0] != user.password or service.mode('wrong_password'):
                    return self.answer(200, 'ymsgr=none' + end + 'partner=' + PARTNER + end, 'text/plain')
                return self.answer(200, 'status=ok%s%s=%s%s' % (end, PARTNER, user.token, end), 'text/plain')
            if path == '/config/pwtoken_login':
                token = q.get('token', [''])[0]
                with service.lock:
                    user = next((u for u in service.users.values() if u.token == token), None)
                if user is None:
                    return self.answer(401, 'bad token', 'text/plain')
                stamp = int(time.time() * 1000)
                user.y = 'Y=v=1&n=%s%d; path=/; domain=.yahoo.example' % (user.id, stamp)
                user.t = 'T=z=%d&a=%s; path=/; domain=.yahoo.example' % (stamp, user.id)
                user.crumb = 'cr/%d+=' % stamp
                service.logged_in()
                cookies = [('Set-Cookie', user.y)]
                if not service.mode('missing_cookie'):
                    cookies.append(('Set-Cookie', user.t))
                cookies.append(('Set-Cookie', 'B=other; path=/'))
                return self.answer(200, 'status=ok%scrumb=%s%s' % (end, user.crumb, end), 'text/plain', cookies)
            self.answer(404, 'no route', 'text/plain')

        # --- shared checks -----------------------------------------------
        def session_user(self, need_session=True):
            """The user whose cookies (and crumb, session) the request carries;
            answers the error itself and gives None otherwise."""
            if service.take('reset'):
                self.reset()
                return None
            user, _ = service.by_cookie(self.headers.get('Cookie', ''))
            if user is None:
                self.answer(401, {'error': {'code': 4, 'description': 'no valid cookies'}})
                return None
            prefix = service.mode('expire_path')
            if (not prefix or self.path.startswith(prefix)) and service.take('expire'):
                self.answer(401, {'error': {'code': 4, 'description': 'cookies expired'}})
                return None
            q = self.query()
            if need_session:
                if q.get('c', [''])[0] != user.crumb or q.get('sid', [''])[0] != user.sid or not user.sid:
                    self.answer(400, {'error': {'code': 28, 'description': 'session'}})
                    return None
            if service.take('nonjson'):
                self.answer(200, '<html>busy</html>', 'text/html')
                return None
            if service.mode('status'):
                with service.lock:
                    status = service.modes.pop('status')
                    body = service.modes.pop('status_body', '')
                self.answer(status, body, JSON_TYPE if body.startswith('{') else 'text/plain')
                return None
            return user

        def headers_in_order(self, names):
            """The named headers came in this order; a GET's zero
            Content-Length may be left out by the client's HTTP stack."""
            wanted = [n.lower() for n in names]
            got = [n.lower() for n in self.headers.keys() if n.lower() in wanted]
            if self.command == 'GET' and 'content-length' not in got:
                wanted.remove('content-length')
            return got == wanted

        # --- messenger host ----------------------------------------------
        def role_messenger(self, path, body):
            q = self.query()
            if path == '/v1/session' and self.command == 'GET' and '.rand' in q:
                user = self.session_user(need_session=False)
                if user is None:
                    return
                return self.answer(200, {'crumb': user.crumb})
            if path == '/v1/session' and self.command == 'GET':
                user = self.session_user()
                if user is None:
                    return
                return self.answer(200, {'sessionId': user.sid})
            if path == '/v1/session' and self.command == 'POST' and q.get('notifyServerToken') == ['1']:
                user = self.session_user(need_session=False)
                if user is None:
                    return
                if q.get('c', [''])[0] != user.crumb or not self.headers_in_order(
                        ['User-Agent', 'X-Wap-Proxy-Cookie', 'Pragma', 'Cookie', 'Content-Type', 'Content-Length']):
                    return self.answer(400, {'error': {'code': 19, 'description': 'crumb or headers'}})
                request = json.loads(body)
                user.presence = {'presenceState': request.get('presenceState'),
                                 'presenceMessage': request.get('presenceMessage')}
                user.sid = 'sid:%s/%d' % (user.id, int(time.time() * 1000))
                user.im = 'IM=im%d' % int(time.time() * 1000)
                user.sequence = 0
                if service.demo and user.id == 'demo':
                    user.entries = []
                    demo_welcome(service, user)
                else:
                    hand_over(user)
                    announce_pictures(user)
                answer = {'sessionId': user.sid, 'primaryLoginId': user.id,
                          'server': service.announced_rest or '127.0.0.1:%d' % service.ports['rest'],
                          'notifyServer': '127.0.0.1:%d' % service.ports['notify'],
                          'displayInfo': {'avatarPreference': '1', 'avatarHash': 'h-' + user.id}}
                return self.answer(200, answer, headers=[('Set-Cookie', user.im + '; path=/')])
            if path == '/v1/session/keepalive' and self.command == 'POST':
                user = self.session_user()
                if user is None:
                    return
                user.im = 'IM=ka%d' % int(time.time() * 1000)
                return self.answer(200, {}, headers=[('Set-Cookie', user.im + '; path=/')])
            self.answer(404, {'error': {'code': 0}})

        # --- REST host ---------------------------------------------------
        def role_rest(self, path, body):
            q = self.query()
            method = q.get('_method', [self.command.lower()])[0]
            if path == '/v1/notifications':
                return self.poll(fallback=True)
            user = self.session_user()
            if user is None:
                return
            if path == '/v1/contacts':
                return self.contacts(user)
            if path == '/v1/ignorelist':
                return self.answer(200, {'ignoredUsers': [{'ignoredUser': {'id': i}} for i in user.ignored]})
            if path.startswith('/v1/ignorelist/yahoo/'):
                who = urllib.parse.unquote(path.rsplit('/', 1)[1])
                if method == 'put':
                    user.ignored.append(who)
                    return self.answer(200, {})
                if who not in user.ignored:
                    return self.answer(404, {'error': {'code': 3}})
                user.ignored.remove(who)
                return self.answer(200, {})
            if path == '/v1/stealth/invisiblelist':
                return self.answer(200, {'users': [{'user': {'id': i}} for i in user.invisible]})
            if path == '/v1/presence':
                if method == 'get':
                    held = user.presence or {'presenceState': 0}
                    return self.answer(200, {k: v for k, v in held.items() if v is not None})
                user.presence = json.loads(body or '{}')
                return self.answer(200, {})
            if path.startswith('/v1/message/yahoo/'):
                to = urllib.parse.unquote(path.rsplit('/', 1)[1])
                text = json.loads(body).get('message')
                user.messages.append({'to': to, 'message': text})
                if service.demo and any(c['id'] == to and c.get('presenceState', 0) != -1 for c in user.contacts):
                    with user.cond:
                        user.sequence += 1
                        user.entries.append({'message': {'sender': to, 'msg': 'You said: %s' % text,
                                                         'sequence': user.sequence}})
                        user.cond.notify_all()
                return self.answer_taken_post()
            if path.startswith('/v1/group/'):
                parts = path.split('/')
                who = urllib.parse.unquote(parts[-1])
                if method == 'put':
                    if any(c['id'] == who for c in user.contacts):
                        return self.answer(400, {'error': {'code': 12, 'description': 'already a buddy'}})
                    user.contacts.append({'id': who, 'authorized': 0, 'groups': [urllib.parse.unquote(parts[3])]})
                    return self.answer(201, {})
                before = len(user.contacts)
                user.contacts = [c for c in user.contacts if c['id'] != who]
                if len(user.contacts) == before:
                    return self.answer(400, {'error': {'code': 3}})
                return self.answer(200, {})
            if path.startswith('/v1/buddyrequest/yahoo/'):
                who = urllib.parse.unquote(path.rsplit('/', 1)[1])
                user.pushes.append({'buddyrequest': who, 'method': method, 'body': json.loads(body or '{}')})
                if service.demo:
                    service.remember('answered', who)
                return self.answer(200, {})
            if path == '/v1/session' and method == 'delete':
                user.sid = ''
                user.signed_out += 1
                return self.answer(200, {})
            self.answer(404, {'error': {'code': 0}})

        def contacts(self, user):
            items = [contact_json(c) for c in user.contacts]
            huge = service.mode('huge_list')
            if huge:
                items = [{'contact': {'id': 'bulk%d' % i, 'presence': {'presenceState': 0}}} for i in range(huge)]
            text = json.dumps({'contacts': items, 'start': 0, 'total': len(items)})
            deep = service.mode('deep_list')
            if deep:
                text = '{"contacts":[{"contact":{"id":"deep","presence":{"presenceState":0},"x":' + \
                       '[' * deep + ']' * deep + '}}]}'
            if service.mode('cut_list'):
                text = text[:text.rfind('{')] if len(items) > 1 else text[:len(text) // 2]
            self.answer(200, text)

        # --- notification host -------------------------------------------
        def role_notify(self, path, body):
            if not path.startswith('/v1/pushchannel/'):
                return self.answer(404, {'error': {'code': 0}})
            self.poll(fallback=False)

        def poll(self, fallback):
            if service.take('hold_poll'):
                service.hold_until_login()
            q = self.query()
            user = service.by_sid(q.get('sid', [''])[0])
            cookie_user, jar = service.by_cookie(self.headers.get('Cookie', ''))
            if user is None or cookie_user is not user:
                return self.answer(401, {'error': {'code': 4}})
            if not fallback and ('IM' not in jar or not self.headers_in_order(
                    ['User-Agent', 'Cookie', 'Content-Type', 'X-Wap-Proxy-Cookie', 'Pragma', 'Content-Length'])):
                return self.answer(400, {'error': {'code': 19, 'description': 'IM cookie or headers'}})
            if q.get('c', [''])[0] != user.crumb:
                return self.answer(400, {'error': {'code': 19}})
            if service.take('status403'):
                return self.answer(403, {'error': {'code': 30}})
            prefix = service.mode('expire_path')
            if (not prefix or self.path.startswith(prefix)) and service.take('expire'):
                return self.answer(401, {'error': {'code': 4}})
            if service.take('nonjson'):
                return self.answer(200, '<html>busy</html>', 'text/html')
            seq = int(q.get('seq', ['0'])[0])
            idle = min(float(q.get('idle', [service.idle])[0]), service.idle)
            deadline = time.time() + idle if not fallback else time.time()
            kept = service.mode('unacknowledged')
            with user.cond:
                # The poll acknowledges every entry before seq as it comes, as
                # a server does, not only once it is answered: a client that
                # is stopped during its next poll has still taken them.
                if not kept:
                    user.entries = [e for e in user.entries
                                    if self.sequence_of(e) is None or self.sequence_of(e) >= seq]
                while True:
                    waiting = [e for e in user.entries if self.sequence_of(e) is None or self.sequence_of(e) >= seq]
                    if waiting or time.time() >= deadline or not user.sid:
                        break
                    user.cond.wait(min(0.2, max(0.0, deadline - time.time())))
                if not kept:
                    user.entries = waiting
            count = int(q.get('count', ['100'])[0])
            entries = waiting[:count]
            if service.take('malformed_entry'):
                entries = entries[:1] + [{}] + entries[1:]
            if service.take('no_sequence') and entries:
                entries = entries[:1] + [{'buddyStatus': {'sender': 'nobody', 'presenceState': 0}}] + entries[1:]
            if service.demo:
                for entry in entries:
                    if entry.get('message', {}).get('sender') == 'stranger':
                        service.remember('announced', 'stranger')
            answer = {'@syncStatus': 0, 'responses': entries}
            self.answer(200, answer, chunked=bool(service.mode('chunked')))

        @staticmethod
        def sequence_of(entry):
            for payload in entry.values():
                if isinstance(payload, dict):
                    return payload.get('sequence')
            return None

        # --- display images and push portal --------------------------------
        def role_media(self, path, body):
            q = self.query()
            if path.startswith('/v1/displayImage/'):
                user, _ = service.by_cookie(self.headers.get('Cookie', ''))
                if user is None or q.get('c', [''])[0] != user.crumb:
                    return self.answer(401, {'error': {'code': 4}})
                who = urllib.parse.unquote(path.rsplit('/', 1)[1])
                if service.mode('head_image'):
                    return self.answer(200, png(who), 'image/png')
                if service.mode('nopic'):
                    return self.answer(200, b'', 'text/plain', [('x-yahoo-msgr-imageurl', origin(self) + '/img/nopic.png')])
                where = service.mode('foreign_image') or origin(self)
                return self.answer(200, b'', 'text/plain', [('x-yahoo-msgr-imageurl', where + '/img/' + who + '.png')])
            if path.startswith('/img/'):
                name = path[len('/img/'):]
                hop = int(q.get('hop', ['0'])[0])
                # How often a download is redirected is decided at its first
                # request: a mode changed meanwhile leaves it as it began.
                hops = int(q['hops'][0]) if 'hops' in q else (
                    2 if service.mode('redirect_twice') else 1 if service.mode('redirect') else 0)
                if hop < hops:
                    location = origin(self) + path + '?hop=%d&hops=%d' % (hop + 1, hops)
                    return self.answer(302, b'', 'text/plain', [('Location', location)])
                if name.startswith('missing'):
                    return self.answer(404, b'', 'text/plain')
                return self.answer(200, png(name), 'image/png')
            if path == '/mpns/yim/register':
                with service.lock:
                    for user in service.users.values():
                        if user.sid and user.sid in body:
                            user.pushes.append({'register': json.loads(body)})
                return self.answer(200, {})
            self.answer(404, b'', 'text/plain')

    return Handler


def origin(handler):
    scheme = 'https' if isinstance(handler.connection, ssl.SSLSocket) else 'http'
    return '%s://127.0.0.1:%d' % (scheme, handler.server.server_address[1])


def png(name):
    import struct
    import zlib

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
    seed = sum(name.encode()) % 200
    rows = b''.join(b'\x00' + bytes((seed + x) % 256 for x in range(12)) for _ in range(4))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 4, 4, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b''))


def main():
    # Ctrl-C (tools/run's terminal sends it to the emulator too) ends it
    # quietly: what the demo keeps is written as it changes.
    signal.signal(signal.SIGINT, lambda *_: sys.exit(0))
    parser = argparse.ArgumentParser()
    parser.add_argument('--cert')
    parser.add_argument('--key')
    parser.add_argument('--https-all', action='store_true')
    parser.add_argument('--idle', type=float, default=300.0)
    parser.add_argument('--demo', action='store_true')
    parser.add_argument('--state', help='folder for what the demo keeps across runs (default: the host root '
                                         'tools/run uses, ${QEL_HOME:-~/.qel}/im-yahoo/demo)')
    args = parser.parse_args()
    service = Service(args.idle)
    if args.demo:
        service.demo = True
        service.users['demo'] = demo_user()
        home = os.environ.get('QEL_HOME') or os.path.join(os.path.expanduser('~'), '.qel')
        service.load_memory(args.state or os.path.join(home, 'im-yahoo', 'demo'))
    context = None
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
    servers = {}
    for role in ('login', 'messenger', 'rest', 'notify', 'media', 'control'):
        server = ThreadingHTTPServer(('127.0.0.1', 0), make_handler(service, role))
        server.daemon_threads = True
        secure = role == 'login' or (args.https_all and role != 'control')
        if secure and context is not None:
            server.socket = context.wrap_socket(server.socket, server_side=True)
        servers[role] = server
        service.ports[role] = server.server_address[1]
        threading.Thread(target=server.serve_forever, daemon=True).start()
    print(json.dumps({'ports': service.ports, **{role: port for role, port in service.ports.items()}}), flush=True)
    if args.demo:
        threading.Event().wait()   # until killed
    sys.stdin.read()
    for user in list(service.users.values()):
        with user.cond:
            user.sid = ''
            user.cond.notify_all()


if __name__ == '__main__':
    main()
