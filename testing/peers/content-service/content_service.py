#!/usr/bin/python3
"""Content-service emulator for the content-sharing application's tests.

Python 3 standard library only, written from the protocol's description and
independent of the application's code. It serves, below /lifeservice/ambrel:

  POST /registry      tokenReq  -> tokenRes (variant chosen by the test)
  POST /data          uploadReq -> uploadRes, one entry per recipient; a
                      content type letter (U I T V M P) is a share, any other
                      letter a sync message
  GET  /<content id>  the contentRes fixture <fixtures>/<content id>.xml
  POST /buddy/list    buddyListReq -> buddyListRes, the service's users whose
                      e-mail address or phone number was uploaded

A share or sync message becomes a push text for each recipient it reached
(listed in /__requests); a shared content is then served at GET /<its id>.
The control order {"deliver": {"socket": S, "recipient": U}} hands U's push
texts to the application listening on control channel S ("push <text>").

Every request must carry the header set in its order and an Authorization
value signed with the shared secret; a request that does not is answered
with 400 and recorded as refused. The test steers the emulator through
/__control (JSON): the next replies' misbehaviour ("misbehave": [...], or
"misbehave_on": {"/buddy/list": [...]} for the replies to one path only, so
that requests the application makes meanwhile do not take it), the tokenRes
variant, the recipients that fail, the address the client was given
("public_authority": "127.0.0.1:P", a proxy's, which it signs; null for the
emulator's own). /__requests lists what was received (JSON).

With --demo FILE (JSON: "recipient", "socket", "contents" with the fields
of a share, "buddies" as for /__control) the emulator knows those users
and, a second after the first tokenReq, stores the contents as shared to
the recipient and hands their push texts to the control channel "socket".

With --state FILE the emulator remembers across starts what it stored
(the contents it serves, the next content id) and whether the demo
contents were delivered: a second start in the same root serves what the
first stored and announces nothing again. The file is written aside and
renamed over the old one after each change.

Start: content_service.py --port-file F [--port P] [--secret S]
       [--cert C --key K] [--fixtures DIR] [--demo FILE] [--state FILE];
       the port (P when it is free, else one the system gives) is written
       to F.
"""

import argparse
import base64
import hashlib
import hmac
import http.server
import json
import os
import socketserver
import ssl
import sys
import threading
import time
import xml.etree.ElementTree as ET

SERVICE = '/lifeservice/ambrel'
HEADER_ORDER = ['Authorization', 'x-qel-appId', 'x-qel-version', 'Content-Type', 'Host', 'User-Agent',
                'x-qel-deviceId', 'x-qel-deviceType', 'x-qel-platformType', 'x-qel-serviceType']
CONTENT_TYPES = set('UITVMP')
TOKEN_WORDS = {'new', 'update', 'duplicate'}
MISBEHAVIOURS = {'none', '404', '500', 'short', 'nolength', 'trailing', 'wrongroot', 'badxml', 'close', 'stall',
                 'slow'}


def escape_field(value):
    """A push-text field value: "\\" and ";" are escaped with a backslash."""
    return value.replace('\\', '\\\\').replace(';', '\\;')


def xml_text(value):
    return value.replace('&', '&amp;').replace('<', '&lt;').replace('>', '&gt;')


def push_text(action, content_id, letter, fields):
    """The push text announcing a content (action "e" carries its data,
    any other action only announces it) or a change message."""
    parts = ['action=' + action, 'cid=' + escape_field(content_id), 'type=' + letter]
    if letter in CONTENT_TYPES and action == 'e':
        for key in ('murl', 'surl', 'title', 'senderID', 'senderName', 'text'):
            parts.append('%s=%s' % (key, escape_field(fields.get(key, ''))))
    elif letter in ('F', 'E'):
        parts += ['murl=' + escape_field(fields.get('murl', '')), 'surl=' + escape_field(fields.get('surl', ''))]
    elif letter == 'X':
        parts.append('murl=' + escape_field(fields.get('murl', '')))
    return ';'.join(parts)


def content_res(content_id, letter, fields):
    return ('<contentRes><contentID>%s</contentID><userName>%s</userName><type>%s</type><title>%s</title>'
            '<mainURL>%s</mainURL><subURL>%s</subURL><text>%s</text></contentRes>'
            % tuple(xml_text(v) for v in (content_id, fields.get('senderName', ''), letter, fields.get('title', ''),
                                          fields.get('murl', ''), fields.get('surl', ''), fields.get('text', ''))))


def channel_quote(word):
    return '"' + word.replace('\\', '\\\\').replace('"', '\\"') + '"'


def deliver_pushes(socket_path, texts):
    """Hands each push text to a running application's control channel;
    returns the reply lines."""
    import socket
    replies = []
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as sock:
        sock.settimeout(10)
        sock.connect(socket_path)
        reader = sock.makefile('r', encoding='utf-8')
        for text in texts:
            sock.sendall(('push %s\n' % channel_quote(text)).encode('utf-8'))
            replies.append(reader.readline().rstrip('\n'))
    return replies


def deliver_demo(state, demo):
    """Stores the demo contents as shared to the recipient (once per state
    file) and announces them; a delivery that does not reach the
    application is tried again, with the same contents, at the next
    tokenReq."""
    with state.lock:
        if state.demo_delivered:
            return
        if not state.demo_pushes:
            for fields in demo.get('contents', []):
                letter = fields['type']
                content_id = 'srv%06d' % state.next_id
                state.next_id += 1
                state.stored[content_id] = content_res(content_id, letter, fields)
                state.demo_pushes.append({'recipient': demo['recipient'], 'type': letter,
                                          'title': fields.get('title', ''), 'mainURL': fields.get('murl', ''),
                                          'subURL': fields.get('surl', ''), 'text': fields.get('text', ''),
                                          'from': fields.get('senderID', ''), 'cid': content_id,
                                          'push': push_text('n', content_id, letter, fields)})
            state.save()
        state.pushes.extend(p for p in state.demo_pushes if p not in state.pushes)
        texts = [p['push'] for p in state.demo_pushes]
    try:
        replies = deliver_pushes(demo['socket'], texts)
    except OSError as e:
        replies = ['error %s' % e]
    with state.lock:
        if all(r.startswith('ok') for r in replies):
            state.demo_delivered = True
            state.save()
        else:
            print('content service: cannot deliver the demo contents: %s' % replies, file=sys.stderr)
            state.demo = demo


class State:
    """What the test set and what was received; shared by the handler threads."""

    def __init__(self, secret, fixtures):
        self.lock = threading.Lock()
        self.secret = secret
        self.fixtures = fixtures
        self.requests = []
        self.misbehave = []          # one entry used per reply, then 'none'
        self.misbehave_on = {}       # path below SERVICE -> entries for its replies only
        self.token_reply = 'new'     # word, 'child:<word>', 'empty' or 'wrongroot:<word>'
        self.failing = set()         # recipients whose forwarding fails
        self.buddies = []            # users of the service: {"userID", "userName", "emails", "phones", ...}
        self.buddy_reply = None      # a buddyListRes text sent instead of matching
        self.pushes = []             # what each recipient is told, with the push text
        self.push_action = 'n'       # shares announce ("n") or carry their data ("e")
        self.stored = {}             # content id -> contentRes of shared contents
        self.next_id = 1
        self.demo = None             # the --demo document until it was delivered
        self.demo_pushes = []        # the demo contents' pushes, made once
        self.demo_delivered = False
        self.state_file = None       # where what a second start needs is kept

    def load(self, path):
        """Takes over what an earlier start kept in `path` (nothing when
        it is missing) and keeps it there from now on."""
        self.state_file = path
        try:
            with open(path, encoding='utf-8') as f:
                kept = json.load(f)
        except FileNotFoundError:
            return
        except ValueError as e:
            print('content service: %s does not read (%s); starting afresh' % (path, e), file=sys.stderr)
            return
        self.stored = dict(kept.get('stored', {}))
        self.next_id = int(kept.get('next_id', 1))
        self.demo_pushes = list(kept.get('demo_pushes', []))
        self.demo_delivered = bool(kept.get('demo_delivered', False))

    def save(self):
        """Writes the kept state aside and renames it over the old file;
        called with the lock held."""
        if not self.state_file:
            return
        aside = self.state_file + '.tmp'
        with open(aside, 'w', encoding='utf-8') as f:
            json.dump({'stored': self.stored, 'next_id': self.next_id, 'demo_pushes': self.demo_pushes,
                       'demo_delivered': self.demo_delivered}, f)
            f.flush()
            os.fsync(f.fileno())
        os.replace(aside, self.state_file)

    def next_misbehaviour(self, path):
        with self.lock:
            scoped = self.misbehave_on.get(path)
            if scoped:
                return scoped.pop(0)
            return self.misbehave.pop(0) if self.misbehave else 'none'


def expected_authorization(secret, method, url, body):
    body_hash = hashlib.sha256(body).hexdigest()
    message = '%s\n%s\n%s' % (method, url, body_hash)
    mac = hmac.new(secret.encode(), message.encode(), hashlib.sha256).digest()
    return 'QelAuth ' + base64.b64encode(mac).decode()


def header_problem(headers, body):
    """None when the header set and order are right, else what is wrong."""
    names = [n for n in headers.keys() if n.lower() not in ('accept', 'accept-encoding', 'connection', 'expect',
                                                             'transfer-encoding', 'cookie', 'content-length')]
    # HTTP stacks put "Host" first on the wire whatever the caller's order;
    # the others must come in the set's order.
    if 'host' not in [n.lower() for n in names]:
        return 'no Host'
    if [n.lower() for n in names if n.lower() != 'host'] != [n.lower() for n in HEADER_ORDER if n != 'Host']:
        return 'header order ' + ','.join(names)
    if headers.get('Content-Type') != 'text/xml; charset=UTF-8':
        return 'content type'
    if body and headers.get('Content-Length') != str(len(body)):
        return 'content length'
    if headers.get('x-qel-version') != 'v1' or headers.get('x-qel-deviceType') != 'phone' or \
       headers.get('x-qel-platformType') != 'lumora' or headers.get('x-qel-serviceType') != 'ambrel':
        return 'fixed header values'
    return None


def element_text(root, name):
    node = root.find(name)
    return '' if node is None else ''.join(node.itertext())


def token_res(variant):
    if variant == 'empty':
        return '<tokenRes/>'
    if variant.startswith('child:'):
        return '<tokenRes><result>%s</result></tokenRes>' % variant[6:]
    if variant.startswith('wrongroot:'):
        return '<tokenAnswer>%s</tokenAnswer>' % variant[10:]
    return '<tokenRes>%s</tokenRes>' % variant


def upload_res(recipients, failing):
    parts = ['<uploadRes>']
    for i, user in enumerate(recipients):
        kind = 'failedUserList' if user in failing else 'succeededUserList'
        code = '1' if user in failing else '0'
        parts.append('<%s><userID>%s</userID><deviceName>phone</deviceName><messageID>m%d</messageID>'
                     '<errorCode>%s</errorCode></%s>' % (kind, user, i + 1, code, kind))
    parts.append('</uploadRes>')
    return ''.join(parts)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'
    server_version = 'ContentService/1'

    def log_message(self, fmt, *args):
        pass

    @property
    def state(self):
        return self.server.state

    def read_body(self):
        length = int(self.headers.get('Content-Length') or 0)
        return self.rfile.read(length) if length > 0 else b''

    def reply(self, status, text, content_type='text/xml; charset=UTF-8'):
        body = text.encode('utf-8') if isinstance(text, str) else text
        how = self.state.next_misbehaviour(self.path[len(SERVICE):]) if self.path.startswith(SERVICE) else 'none'
        if how == 'close':
            self.close_connection = True
            self.connection.shutdown(2)
            return
        if how == 'stall':
            time.sleep(30)
            self.close_connection = True
            return
        if how == 'slow':            # a slow network: the right reply, a second late
            time.sleep(1)
        if how in ('404', '500'):
            status, body = int(how), b'<error/>'
        elif how == 'wrongroot':
            body = b'<otherRoot>' + body + b'</otherRoot>'
        elif how == 'badxml':
            body = body[: max(1, len(body) // 2)]
        self.send_response(status)
        self.send_header('Content-Type', content_type)
        if how == 'short':
            self.send_header('Content-Length', str(len(body) + 10))
        elif how == 'trailing':
            self.send_header('Content-Length', str(len(body)))
            body = body + b'garbage after the document'
        elif how != 'nolength':
            self.send_header('Content-Length', str(len(body)))
        self.send_header('Connection', 'close')
        self.end_headers()
        self.wfile.write(body)
        self.close_connection = True

    def record(self, kind, body, problem):
        entry = {'method': self.command, 'path': self.path, 'kind': kind,
                 'headers': [[k, v] for k, v in self.headers.items()],
                 'body': body.decode('utf-8', 'replace'), 'refused': problem}
        with self.state.lock:
            self.state.requests.append(entry)

    def check(self, kind, body):
        problem = header_problem(self.headers, body)
        if problem is None and self.state.secret:
            # The address the client signed is the one it was given: a
            # proxy's, when a test puts one in front (server.public_authority).
            host = self.headers.get('Host-Url') or self.server.public_authority or self.server.authority
            url = '%s://%s%s' % (self.server.scheme, host, self.path)
            if self.headers.get('Authorization') != expected_authorization(self.state.secret, self.command, url, body):
                problem = 'authorization'
        self.record(kind, body, problem)
        if problem:
            self.reply(400, '<error>%s</error>' % problem)
        return problem is None

    def do_GET(self):
        if self.path == '/__requests':
            with self.state.lock:
                data = json.dumps({'requests': self.state.requests, 'pushes': self.state.pushes})
            return self.reply(200, data, 'application/json')
        if not self.path.startswith(SERVICE + '/'):
            return self.reply(404, '<error/>')
        if not self.check('retrieval', b''):
            return
        content_id = self.path[len(SERVICE) + 1:]
        if not content_id or '/' in content_id or '..' in content_id:
            return self.reply(404, '<error/>')
        with self.state.lock:
            stored = self.state.stored.get(content_id)
        if stored is not None:
            return self.reply(200, stored)
        if self.state.fixtures is None:
            return self.reply(404, '<error/>')
        try:
            with open('%s/%s.xml' % (self.state.fixtures, content_id), 'rb') as f:
                return self.reply(200, f.read())
        except OSError:
            return self.reply(404, '<error/>')

    def do_POST(self):
        body = self.read_body()
        if self.path == '/__control':
            return self.control(body)
        routes = {SERVICE + '/registry': self.registry, SERVICE + '/data': self.data,
                  SERVICE + '/buddy/list': self.buddy_list}
        route = routes.get(self.path)
        if route is None:
            return self.reply(404, '<error/>')
        kind = self.path[len(SERVICE) + 1:]
        if not self.check(kind, body):
            return
        try:
            root = ET.fromstring(body.decode('utf-8'))
        except (ET.ParseError, UnicodeDecodeError):
            return self.reply(400, '<error>xml</error>')
        route(root)

    def registry(self, root):
        if root.tag != 'tokenReq' or [c.tag for c in root] != ['pushToken', 'actionType', 'deviceID', 'deviceName'] \
                or element_text(root, 'actionType') not in ('alert', 'silent'):
            return self.reply(400, '<error>tokenReq</error>')
        self.reply(200, token_res(self.state.token_reply))
        with self.state.lock:
            demo, self.state.demo = self.state.demo, None
            if self.state.demo_delivered:
                demo = None
        if demo is not None:
            threading.Timer(1.0, deliver_demo, (self.state, demo)).start()

    def data(self, root):
        if root.tag != 'uploadReq':
            return self.reply(400, '<error>uploadReq</error>')
        kind = element_text(root, 'type')
        recipients = [element_text(u, 'shareUserID') for u in root.findall('shareUserList/shareUser')]
        with self.state.lock:
            self.state.requests[-1]['kind'] = 'share' if kind in CONTENT_TYPES else 'sync'
            fields = {'murl': element_text(root, 'mainURL'), 'surl': element_text(root, 'subURL'),
                      'title': element_text(root, 'title'), 'text': element_text(root, 'text'),
                      'senderID': element_text(root, 'deviceID'), 'senderName': 'Sender'}
            content_id = 'srv%06d' % self.state.next_id
            self.state.next_id += 1
            if kind in CONTENT_TYPES:
                self.state.stored[content_id] = content_res(content_id, kind, fields)
            action = self.state.push_action if kind in CONTENT_TYPES else 'n'
            for user in recipients:
                if user not in self.state.failing:
                    self.state.pushes.append({'recipient': user, 'type': kind, 'title': fields['title'],
                                              'mainURL': fields['murl'], 'subURL': fields['surl'],
                                              'text': fields['text'], 'from': fields['senderID'], 'cid': content_id,
                                              'push': push_text(action, content_id, kind, fields)})
            failing = set(self.state.failing)
            self.state.save()
        self.reply(200, upload_res(recipients, failing))

    def buddy_list(self, root):
        """A buddyListReq names up to 32 people the user knows (index, email,
        phoneNumber; several values joined with "^"); every user of the
        service with one of those addresses or numbers is recommended once,
        with the index of the first entry that matched. A reply the test set
        ({"buddy_reply": text}) is sent instead."""
        infos = root.findall('userList/userInfo')
        if root.tag != 'buddyListReq' or [c.tag for c in root] != ['userList'] or len(infos) > 32 or \
                any([c.tag for c in info] != ['index', 'email', 'phoneNumber'] for info in infos):
            return self.reply(400, '<error>buddyListReq</error>')
        with self.state.lock:
            users = list(self.state.buddies)
            raw = self.state.buddy_reply
        if raw is not None:
            return self.reply(200, raw)
        entries = []
        for user in users:
            for info in infos:
                emails = set(v for v in element_text(info, 'email').split('^') if v)
                phones = set(v for v in element_text(info, 'phoneNumber').split('^') if v)
                if emails & set(user.get('emails', [])) or phones & set(user.get('phones', [])):
                    entries.append('<buddyInfo><userID>%s</userID><isAppUser>%s</isAppUser><userName>%s</userName>'
                                   '<index>%s</index><loginID>%s</loginID></buddyInfo>'
                                   % (xml_text(user['userID']), xml_text(user.get('isAppUser', 'y')),
                                      xml_text(user.get('userName', '')), xml_text(element_text(info, 'index')),
                                      xml_text(user.get('loginID', ''))))
                    break
        self.reply(200, '<buddyListRes><pageNo>1</pageNo><countPerPage>32</countPerPage><startRow>1</startRow>'
                        '<endRow>%d</endRow><buddyList>%s</buddyList></buddyListRes>' % (len(entries), ''.join(entries)))

    def control(self, body):
        try:
            orders = json.loads(body.decode('utf-8') or '{}')
        except ValueError:
            return self.reply(400, 'bad json', 'text/plain')
        with self.state.lock:
            for how in orders.get('misbehave', []):
                if how not in MISBEHAVIOURS:
                    return self.reply(400, 'unknown misbehaviour ' + how, 'text/plain')
                self.state.misbehave.append(how)
            for path, hows in orders.get('misbehave_on', {}).items():
                if any(how not in MISBEHAVIOURS for how in hows):
                    return self.reply(400, 'unknown misbehaviour for ' + path, 'text/plain')
                self.state.misbehave_on.setdefault(path, []).extend(hows)
            if orders.get('push_action') in ('e', 'n'):
                self.state.push_action = orders['push_action']
            if 'token' in orders:
                self.state.token_reply = orders['token']
            if 'failing' in orders:
                self.state.failing = set(orders['failing'])
            if 'buddies' in orders:
                self.state.buddies = list(orders['buddies'])
            if 'buddy_reply' in orders:
                self.state.buddy_reply = orders['buddy_reply']
            if 'public_authority' in orders:
                self.server.public_authority = orders['public_authority']
            if orders.get('reset'):
                self.state.requests.clear()
                self.state.pushes.clear()
            deliver = orders.get('deliver')   # {"socket": path, "recipient": user id}
            texts = [p['push'] for p in self.state.pushes
                     if deliver and p['recipient'] == deliver.get('recipient')] if deliver else []
        if deliver:
            try:
                replies = deliver_pushes(deliver['socket'], texts)
            except OSError as e:
                return self.reply(502, 'cannot deliver: %s' % e, 'text/plain')
            return self.reply(200, json.dumps(replies), 'application/json')
        self.reply(200, 'ok', 'text/plain')


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def make_server(state, cert=None, key=None, port=0):
    """The emulator on the loopback port asked, or on a free one when that
    one is taken (or none was asked)."""
    server = None
    if port:
        try:
            server = Server(('127.0.0.1', port), Handler)
        except OSError:
            pass
    server = server or Server(('127.0.0.1', 0), Handler)
    server.state = state
    server.scheme = 'http'
    if cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
        server.scheme = 'https'
    server.authority = '127.0.0.1:%d' % server.server_address[1]
    server.public_authority = None
    return server


def main():
    parser = argparse.ArgumentParser(description='content-service emulator')
    parser.add_argument('--port-file', required=True)
    parser.add_argument('--port', type=int, default=0)
    parser.add_argument('--secret', default='')
    parser.add_argument('--cert')
    parser.add_argument('--key')
    parser.add_argument('--fixtures')
    parser.add_argument('--demo')
    parser.add_argument('--state')
    args = parser.parse_args()
    state = State(args.secret, args.fixtures)
    if args.state:
        state.load(args.state)
    if args.demo:
        with open(args.demo, encoding='utf-8') as f:
            state.demo = json.load(f)
        state.buddies = list(state.demo.get('buddies', []))
    server = make_server(state, args.cert, args.key, args.port)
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
