#!/usr/bin/python3
"""Quarn gateway emulator for the MSN IM binding's tests and demo.

Written apart from the binding: its own reader and writer of gateway
messages, its own key derivation and Triple-DES (python3-cryptography), its
own string hash. One state machine behind three roles on loopback, plus a
control page:

  provision  HTTPS (test CA): GET /channel55/provision/provAccountLite?sku=
  command    POST /quarn/cmd?.rand=   one gateway message per request
  comet      GET  /quarn/cmt?.rand=   the long poll
  control    POST /control            JSON operations (see README.md)

The first line on stdout is JSON with the ports.
"""

import argparse
import base64
import hashlib
import json
import os
import signal
import ssl
import struct
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'support', 'python'))
from demo_memory import DemoMemory  # noqa: E402

from cryptography.hazmat.primitives import padding
from cryptography.hazmat.primitives.ciphers import Cipher, modes
try:   # where newer releases keep it
    from cryptography.hazmat.decrepit.ciphers.algorithms import TripleDES
except ImportError:
    from cryptography.hazmat.primitives.ciphers.algorithms import TripleDES

CREDENTIAL = 'Tq7vXk2PzL9mWc4RnH8bYd3GsJ6fKa1VuE5oQi0NtB7xMp2C'
IV_CONNECT = b'LumoraQuarnConnectIV0001'
IV_KEY = b'LumoraQuarnSessionKeyIV1'
UA = 'Windows Live Messenger/1.0.0 (NorwendDevice;norwend;generic; LUMORA 2.0.0a);'
SKU = 'NW_DIRECT_QUARN_MSP_IM-55-lumora-norwend-NorwendGenericDevice'

PROVISION_HEADERS = ['Authorization', 'User-Agent', 'X-CRID', 'X-Service-Pc', 'X-Service-Pu', 'X-Service-Pp',
                     'X-Device-Imei', 'X-Device-Mdn', 'X-Device-Imsi']
# Content-Length is left out of the order checks: the client's HTTP layer
# frames the body and places that field itself.
COMMAND_HEADERS = ['User-Agent', 'X-CRID', 'Content-Type', 'X-QuarnSessionID', 'X-QuarnSeq',
                   'X-QuarnUserAgent']
COMET_HEADERS = ['User-Agent', 'X-CRID', 'X-QuarnSessionID', 'X-QuarnUserAgent', 'Content-Type',
                 'X-QuarnSeq', 'X-QuarnMaxResponseSize']
CONNECT_KEYS = ['sku=', 'ver=', 'il=', 'ic=', 'c=', 'brand=', 'devoem=', 'devman=', 'dev=', 'devhw=', 'devfw=',
                'devid=', 'plat=', 'crid=', 'mcc=', 'mnc=']

# A 1x1 PNG as the pictures' bytes (a different colour per contact).
def tiny_png(seed):
    import zlib
    raw = b'\x00' + bytes([(seed * 53) % 256, (seed * 97) % 256, (seed * 31) % 256])
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 1, 1, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))


def string_hash(text):
    """The platform's string hash: h = 31 h + c over UTF-16 units, signed 32-bit."""
    h = 0
    data = text.encode('utf-16-be')
    for i in range(0, len(data), 2):
        h = (h * 31 + ((data[i] << 8) | data[i + 1])) & 0xffffffff
    return h - (1 << 32) if h & 0x80000000 else h


def des_ede(key, iv, data, encrypt):
    if len(key) == 16:
        key = key + key[:8]
    cipher = Cipher(TripleDES(key), modes.CBC(iv[:8]))
    if encrypt:
        padder = padding.PKCS7(64).padder()
        data = padder.update(data) + padder.finalize()
        enc = cipher.encryptor()
        return enc.update(data) + enc.finalize()
    dec = cipher.decryptor()
    plain = dec.update(data) + dec.finalize()
    unpadder = padding.PKCS7(64).unpadder()
    return unpadder.update(plain) + unpadder.finalize()


def key_of(pin, quarn_id):
    digest = hashlib.md5((pin + quarn_id).encode('utf-8')).digest()
    return digest[:8] * 3


def fields(text):
    """key=value fields of one record, in order (keys keep their '=')."""
    out = []
    for part in text.split('\x01'):
        if not part:
            continue
        at = part.find('=')
        out.append((part[:at + 1], part[at + 1:]) if at >= 0 else (part, ''))
    return out


def value(text, key, default=''):
    for k, v in fields(text.split('\x02')[0]):
        if k == key:
            return v
    return default


def body_of(*pairs, text=None):
    out = ''.join(k + str(v) + '\x01' for k, v in pairs)
    if text is not None:
        out += '\x02' + text
    return out


def message(seq, channel, mtype, body, marker=0x59, flags=0, ext=b''):
    data = body if isinstance(body, bytes) else body.encode('utf-8')
    total = 25 + len(ext) + len(data)
    return (struct.pack('>iiBBiiBBBh', seq, total, marker, 4, channel, mtype, 0, 0, flags, len(ext)) + ext +
            struct.pack('>h', len(data)) + data)


def parse_message(data):
    """(header dict, body bytes) of one whole message, or an error text."""
    if len(data) < 25:
        return 'short message'
    seq, length, marker, version, channel, mtype, _, inverse, flags, ext = struct.unpack('>iiBBiiBBBh', data[:23])
    if ext < 0 or 25 + ext > len(data):
        return 'bad extension length'
    (blen,) = struct.unpack('>h', data[23 + ext:25 + ext])
    if blen < 0 or 25 + ext + blen != len(data):
        return 'bad body length'
    if length != len(data):
        return 'length field %d for %d bytes' % (length, len(data))
    if marker != 0x59 or version != 4 or inverse != 0 or flags != 0:
        return 'bad header'
    return {'seq': seq, 'channel': channel, 'type': mtype}, data[25 + ext:]


class Contact:
    def __init__(self, cid, nick, groups, presence=0, message='', picture=None, answers=False):
        self.id, self.nick, self.groups = cid, nick, groups
        self.presence, self.message = presence, message
        self.picture, self.answers = picture, answers


class User:
    def __init__(self, name, password):
        self.name, self.password = name, password
        self.groups = ['Friends', 'Work']
        self.contacts = []
        self.blocked = []   # (id, nick)
        self.pending = []   # (id, nick, text): asks to be allowed
        self.presence = (0, '', False, False)
        self.picture = None


class Session:
    def __init__(self, sid, quarn_id, user):
        self.sid, self.quarn_id, self.user = sid, quarn_id, user
        self.key = os.urandom(24)
        self.connected = False
        self.queue = []       # (seq, bytes) not yet acknowledged
        self.sent_upto = 0    # highest seq already sent once
        self.last_answer = b''  # the last poll's answer, for the repeat mode
        self.cond = threading.Condition()
        self.conversations = {}
        self.push_token = ''


class Gateway:
    def __init__(self, idle, credential, iv_connect, iv_key, chunk):
        self.idle, self.credential = idle, credential
        self.iv_connect, self.iv_key = iv_connect, iv_key
        self.chunk_size = chunk
        self.lock = threading.RLock()
        self.users = {}
        self.accounts = {}    # quarn id -> (pin, imsi)
        self.sessions = {}    # sid -> Session
        self.seq = 1000
        self.next_mi = 1
        self.modes = {}       # name -> count left (or value)
        self.requests = []
        self.errors = []
        self.ports = {}
        self.ns = False
        self.announced = None  # the command server named at sign-in, when not this one
        self.announced_comet = None  # the long-poll server likewise
        self.memory = DemoMemory('allowed', 'denied')  # kept in the host root
        self.demo = False
        self.holds = {}       # sign-in step -> event it waits for
        self.held = []        # the held steps that were reached

    def hold(self, step):
        """Waits while the step is held (at most 30 s), noting that it was reached."""
        with self.lock:
            event = self.holds.get(step)
            if event is None:
                return
            self.held.append(step)
        event.wait(30)

    # ----- what the demo keeps across its runs (one file per host root)
    def load_memory(self, folder):
        self.memory.load(folder, 'msn-demo.json')

    def remember(self, key, value):
        if self.demo:
            self.memory.remember(key, value)

    # ----- bookkeeping
    def take_mode(self, name):
        """The mode's value while it has uses left (each call uses one)."""
        with self.lock:
            entry = self.modes.get(name)
            if entry is None:
                return None
            entry[1] -= 1
            if entry[1] <= 0:
                del self.modes[name]
            return entry[0]

    def record(self, role, method, path, headers, body):
        entry = {'role': role, 'method': method, 'path': path, 'headers': headers, 'body': body}
        with self.lock:
            self.requests.append(entry)
        return entry

    def error(self, text):
        with self.lock:
            self.errors.append(text)

    def next_seq(self):
        with self.lock:
            self.seq += 1
            return self.seq

    def queue(self, session, channel, mtype, body):
        """Queues a notification; a body over the chunk size goes as chunks."""
        data = body if isinstance(body, bytes) else body.encode('utf-8')
        with session.cond:
            if len(data) <= self.chunk_size:
                session.queue.append((self.next_seq(), message(0, channel, mtype, data)))
            else:
                chunk_id = self.next_seq() & 0x7fff
                for offset in range(0, len(data), self.chunk_size):
                    part = data[offset:offset + self.chunk_size]
                    ext = struct.pack('>hiih', chunk_id, len(data), offset, len(part))
                    session.queue.append((self.next_seq(), message(0, channel, mtype, part, flags=1, ext=ext)))
            session.cond.notify_all()

    def session_of(self, headers):
        try:
            sid = int(headers.get('X-QuarnSessionID', '0'))
        except ValueError:
            return None
        with self.lock:
            return self.sessions.get(sid)

    # ----- provisioning
    def provision(self, handler, query, headers):
        self.hold('provision')
        names = [n for n, _ in headers]
        order = [n for n in names if n in PROVISION_HEADERS]
        want = [n for n in PROVISION_HEADERS if n in order]
        if order != want:
            self.error('provision header order %s' % order)
        h = dict(headers)
        if h.get('Authorization') != 'BASIC ' + self.credential:
            return 401, b''
        if query.get('sku') != [SKU]:
            self.error('provision sku %s' % query.get('sku'))
        try:
            user = base64.b64decode(h.get('X-Service-Pu', '')).decode('utf-8')
            password = base64.b64decode(h.get('X-Service-Pp', '')).decode('utf-8')
        except Exception:
            return 400, b''
        with self.lock:
            known = self.users.get(user)
            if known is None or known.password != password:
                return 200, body_of(('k=', 10002)).encode()
            status = self.take_mode('provision-status')
            if status:
                return 500, b''
            quarn_id = 'q%d%s' % (len(self.accounts) + 1, user)
            pin = base64.b32encode(os.urandom(10)).decode()
            self.accounts[quarn_id] = (pin, h.get('X-Device-Imsi', ''))
        return 200, body_of(('id=', quarn_id), ('pin=', pin)).encode()

    # ----- commands
    def command(self, entry, headers, data):
        names = [n for n, _ in headers if n in COMMAND_HEADERS]
        if names != COMMAND_HEADERS:
            self.error('command header order %s' % names)
        h = dict(headers)
        parsed = parse_message(data)
        if isinstance(parsed, str):
            self.error('command message: ' + parsed)
            return 400, {}, b''
        head, raw = parsed
        try:
            text = raw.decode('utf-8')
        except UnicodeDecodeError:
            self.error('command body is no UTF-8')
            return 400, {}, b''
        head['body'] = text
        # The misbehaviours are chosen before the message shows in the
        # records, so that a test that saw it can set the next ones.
        status = self.take_mode('status')
        reply_body = b'' if status else (b'ignored' if self.take_mode('reply-body') else b'')
        with self.lock:
            entry['message'] = {'seq': head['seq'], 'channel': head['channel'], 'type': head['type'],
                                'body': self.masked(head['type'], text)}
        if status:
            return (500 if status is True else int(status)), {}, b''
        mtype = head['type']
        if mtype == 2000:
            return self.secure_session(head, text, h)
        session = self.session_of(h)
        if session is None:
            self.error('command %d without a session' % mtype)
            return 200, {}, reply_body
        handler_name = 'on_%d' % mtype
        if hasattr(self, handler_name):
            fault = getattr(self, handler_name)(session, text, head)
            if fault == 'reset':
                return None, {}, b''
            if fault == 'hold':
                return 'hold', {}, b''
        return 200, {}, reply_body

    def masked(self, mtype, text):
        if mtype == 2002:
            return body_of(('u=', value(text, 'u=')), ('eb=', '<%d>' % len(value(text, 'eb='))))
        return text

    def secure_session(self, head, text, h):
        if head['seq'] != 0 or head['channel'] != 10:
            self.error('2000 with sequence %d channel %d' % (head['seq'], head['channel']))
        keys = [k for k, _ in fields(text)]
        if keys != ['u=', 'cs=', 'brand=', 'ver=', 'rid=', 'sku=']:
            self.error('2000 keys %s' % keys)
        quarn_id = value(text, 'u=')
        self.hold('secure')
        with self.lock:
            if quarn_id in self.accounts and self.take_mode('forget'):
                # As after a restart of the gateway: the id is not known any more.
                del self.accounts[quarn_id]
            account = self.accounts.get(quarn_id)
            if account is None:
                # An id it does not know: no session.
                return 200, {}, b''
            mode = self.take_mode('secure')
            if mode == 'status':
                return 500, {}, b''
            sid = 0x10000 + len(self.sessions) * 7919 + int.from_bytes(os.urandom(2), 'big')
            user = None
            session = Session(sid, quarn_id, user)
            self.sessions[sid] = session
        cmd = self.announced or '127.0.0.1:%d' % self.ports['command']
        cmt = self.announced_comet or '127.0.0.1:%d' % self.ports['comet']
        if mode == 'scheme':
            cmd = 'http://' + cmd
        elif mode == 'path':
            cmt = cmt + '/elsewhere'
        elif mode == 'crlf':
            # A bare carriage return inside the value, carrying a header of its own.
            cmd = cmd + '\rX-QuarnInjected: 1'
        headers = {'X-QuarnCmdServer': cmd, 'X-QuarnCmtServer': cmt}
        if mode != 'no-session-id':
            headers['X-QuarnSessionID'] = str(sid)
        pin = account[0] if mode != 'other-pin' else account[0] + 'x'
        esk = base64.b64encode(des_ede(key_of(pin, quarn_id), self.iv_key, session.key, True)).decode()
        key = body_of(('cs=', 0), ('esk=', esk))
        if 'key' in self.holds:
            threading.Thread(target=lambda: (self.hold('key'), self.queue(session, 10, 2001, key)), daemon=True).start()
        else:
            self.queue(session, 10, 2001, key)
        return 200, headers, b''

    def on_2002(self, session, text, head):
        try:
            plain = des_ede(session.key, self.iv_connect, base64.b64decode(value(text, 'eb=')), False).decode('utf-8')
        except Exception as problem:
            self.error('2002 does not decrypt: %s' % problem)
            return
        device, _, account = plain.partition('\x02')
        keys = [k for k, _ in fields(device)]
        if keys != CONNECT_KEYS or not device.endswith(value(device, 'mnc=')) or device.endswith('\x01'):
            self.error('2002 device keys %s' % keys)
        akeys = [k for k, _ in fields(account)]
        with self.lock:
            self.last_connect = plain.replace(value(account, 'p=') or '\x00', '<password>')
        user = self.users.get(value(account, 'u='))
        if user is None or value(account, 'p=') != user.password:
            self.queue(session, 121, 1002, body_of(('t=', 'wrong password'), ('k=', 121005), ('rt=', 2002),
                                                   ('f=', 'true')))
            return
        self.hold('connect')
        session.user = user
        session.connected = True
        user.presence = (int(value(account, 'ps=', '0') or 0), value(account, 'pm='),
                         value(account, 'dnd=') == 'true', value(account, 'gi=') == 'true')
        ps, pm, dnd, gi = user.presence
        self.queue(session, 121, 1001, body_of(('ps=', ps), ('pm=', pm), ('dnd=', str(dnd).lower()),
                                               ('gi=', str(gi).lower()), ('cm=', ''), ('ava=', 'true'),
                                               ('ns=', 'true' if self.ns else 'false')))
        if self.demo:
            threading.Timer(1.5, self.demo_greeting, args=(session,)).start()

    def on_1011(self, session, text, head):
        if session.user is None:
            return
        expected = 'svc=121env=%d' % string_hash(session.user.name)
        if value(text, 'cd=') != expected:
            self.error('1011 cd=%s, expected %s' % (value(text, 'cd='), expected))
        if value(text, 'mt='):
            session.push_token = value(text, 'mt=')

    def on_2004(self, session, text, head):
        with self.lock:
            self.sessions.pop(session.sid, None)
        with session.cond:
            session.connected = False
            session.cond.notify_all()

    def on_1008(self, session, text, head):
        session.connected = False

    def on_4001(self, session, text, head):
        user = session.user
        user.presence = (int(value(text, 'ps=', '0') or 0), value(text, 'pm='), value(text, 'dnd=') == 'true', False)
        self.queue(session, 121, 4040, body_of(('ps=', user.presence[0]), ('pm=', user.presence[1]),
                                               ('dnd=', str(user.presence[2]).lower()), ('dt=', 0)))

    def on_4011(self, session, text, head):
        to = value(text, 'to=')
        mi = value(text, 'mi=')
        said = text.split('\x02', 1)[1] if '\x02' in text else ''
        if self.take_mode('fail-4011'):
            self.queue(session, 121, 1002, body_of(('t=', 'not delivered'), ('k=', 5), ('rt=', 4011), ('mi=', mi)))
            return None
        # The message is taken (and answered below); a fault loses the reply
        # to its post (reset, hold) or its echo (no-echo), and the echo with it.
        fault = self.take_mode('message')
        conversation = session.conversations.setdefault(to, 'c%d' % (len(session.conversations) + 1))
        if fault is None:
            self.queue(session, 121, 4012, body_of(('mi=', mi), ('ci=', conversation)))
        contact = self.find(session.user, to)
        if contact is not None and contact.answers and contact.id not in [b for b, _ in session.user.blocked]:
            threading.Timer(0.2, self.answer, args=(session, contact, said, conversation)).start()
        return fault if fault in ('reset', 'hold') else None

    def answer(self, session, contact, said, conversation):
        with self.lock:
            self.next_mi += 1
            mi = self.next_mi
        self.queue(session, 121, 4014, body_of(('fr=', contact.id), ('mi=', mi), ('ci=', conversation),
                                               ('off=', 'false'), text='You said: ' + said))

    def find(self, user, cid):
        for contact in user.contacts:
            if contact.id.lower() == cid.lower():
                return contact
        return None

    def on_4015(self, session, text, head):
        cid = value(text, 'id=')
        if self.find(session.user, cid) is None:
            session.user.contacts.append(Contact(cid, value(text, 'snn=') or cid, [], presence=-1))
        self.queue_lists(session, presence=False)

    def on_4021(self, session, text, head):
        if text:
            self.error('4021 with a body')
        self.queue_lists(session)

    def on_4033(self, session, text, head):
        cid = value(text, 'id=')
        user = session.user
        if cid not in [b for b, _ in user.blocked]:
            contact = self.find(user, cid)
            user.blocked.append((cid, contact.nick if contact else cid))
        self.queue(session, 121, 4024, self.block_list(user))

    def on_4035(self, session, text, head):
        cid = value(text, 'id=')
        session.user.blocked = [(b, n) for b, n in session.user.blocked if b.lower() != cid.lower()]
        self.queue(session, 121, 4024, self.block_list(session.user))

    def on_4036(self, session, text, head):
        cid = value(text, 'id=')
        user = session.user
        for pid, nick, _ in list(user.pending):
            if pid == cid:
                user.pending.remove((pid, nick, _))
                user.contacts.append(Contact(pid, nick, [], presence=0, message='just allowed'))
                self.remember('allowed', pid)
        self.queue_lists(session, presence=False)

    def on_4038(self, session, text, head):
        cid = value(text, 'id=')
        if any(p[0] == cid for p in session.user.pending):
            self.remember('denied', cid)
        session.user.pending = [p for p in session.user.pending if p[0] != cid]

    def on_4044(self, session, text, head):
        cid = value(text, 'id=')
        session.user.contacts = [c for c in session.user.contacts if c.id.lower() != cid.lower()]
        self.queue_lists(session, presence=False)

    def on_4049(self, session, text, head):
        keys = [k for k, _ in fields(text)]
        if keys[-4:] != ['w=', 'h=', 'f=', 'ri=']:
            self.error('4049 keys %s' % keys)
        if value(text, 'ri=') != str(head['seq']):
            self.error('4049 ri=%s for sequence %d' % (value(text, 'ri='), head['seq']))
        own = value(text, 'imi=') == 'true'
        cid = value(text, 'cid=')
        picture = session.user.picture if own else getattr(self.find(session.user, cid), 'picture', None)
        head_text = body_of(('iid=', value(text, 'iid=')), ('cid=', cid), ('mt=', 'image/png'), ('ri=', value(text, 'ri=')),
                            ('rs=', len(picture or b'')), ('imi=', 'true' if own else 'false'),
                            ('err=', 'false' if picture else 'true'))
        self.queue(session, 121, 4050, head_text.encode() + b'\x02' + (picture or b''))

    def contact_list(self, user):
        records = [body_of(('cc=', 'sum%d' % len(user.contacts)), ('gl=', '\x03'.join(user.groups)))]
        for c in user.contacts:
            gi = '\x03'.join(str(user.groups.index(g)) for g in c.groups if g in user.groups)
            records.append(body_of(('id=', c.id), ('nn=', c.nick), ('it=', 'false'), ('gi=', gi)))
        return '\x02'.join(records)

    def block_list(self, user):
        records = [body_of(('bc=', 'b%d' % len(user.blocked)))]
        records += [body_of(('id=', b), ('nn=', n), ('e0=', '')) for b, n in user.blocked]
        return '\x02'.join(records)

    def presence_list(self, user):
        records = [body_of(('id=', c.id), ('ps=', c.presence), ('pm=', c.message), ('dnd=', 'false'), ('dt=', 0))
                   for c in user.contacts]
        return '\x02'.join(records)

    def queue_lists(self, session, presence=True):
        user = session.user
        self.queue(session, 121, 4022, self.contact_list(user))
        self.queue(session, 121, 4024, self.block_list(user))
        if presence and user.contacts:
            self.queue(session, 121, 4020, self.presence_list(user))
            avatars = [body_of(('iid=', 'pic-%s' % c.id), ('cid=', c.id), ('od=', 'o1'))
                       for c in user.contacts if c.picture]
            if avatars:
                self.queue(session, 121, 4048, '\x02'.join(avatars))
        for pid, nick, text in user.pending:
            self.queue(session, 121, 4004, body_of(('id=', pid), ('snn=', nick), ('pa=', 'true'), text=text))

    def demo_greeting(self, session):
        user = session.user
        if user is None or not user.contacts:
            return
        contact = user.contacts[0]
        self.answer(session, contact, 'hello', 'c-greeting')

    # ----- long poll
    def poll(self, handler, headers):
        names = [n for n, _ in headers if n in COMET_HEADERS]
        if names != COMET_HEADERS:
            self.error('comet header order %s' % names)
        h = dict(headers)
        session = self.session_of(h)
        if session is None:
            return 404, b''
        try:
            acked = int(h.get('X-QuarnSeq', '0'))
            limit = int(h.get('X-QuarnMaxResponseSize', '15000'))
        except ValueError:
            return 400, b''
        if self.take_mode('poll-status'):
            return 500, b''
        if self.take_mode('abort'):
            return None, b''
        with session.cond:
            last = session.last_answer
        if last and self.take_mode('repeat'):
            # As a gateway that did not take the acknowledgement: the last
            # answer again, at once.
            return 200, last
        deadline = time.monotonic() + self.idle
        with session.cond:
            session.queue = [(s, m) for s, m in session.queue if s > acked]
            while not session.queue and time.monotonic() < deadline and self.sessions.get(session.sid) is session:
                session.cond.wait(max(0.01, deadline - time.monotonic()))
            out = b''
            sent = []
            for seq, data in session.queue:
                if out and len(out) + len(data) > limit:
                    break
                stamped = struct.pack('>i', seq) + data[4:]
                out += stamped
                sent.append(seq)
            out = self.misbehave(out, sent)
            if out:
                session.last_answer = out
        return 200, out

    def misbehave(self, out, sent):
        mode = self.take_mode('comet')
        if not mode or not out:
            return out
        if mode == 'cut':
            return out[:-3]
        if mode == 'bad-marker':
            return message(sent[0] - 1 if sent else 1, 121, 4021, 'x', marker=0x58) + out
        if mode == 'negative-length':
            bad = bytearray(message(1, 121, 4002, 'id=x\x01'))
            bad[23:25] = struct.pack('>h', -5)
            return bytes(bad) + out
        return out


def make_handler(gateway, role):
    class Handler(BaseHTTPRequestHandler):
        protocol_version = 'HTTP/1.1'

        def log_message(self, *args):
            pass

        def headers_list(self):
            return [(k, v) for k, v in self.headers.items()]

        def reply(self, status, body=b'', headers=None):
            if status == 'hold':   # never answered: wait until the client goes
                self.close_connection = True
                self.connection.settimeout(120)
                try:
                    while self.connection.recv(1024):
                        pass
                except OSError:
                    pass
                return
            if status is None:   # an aborted answer: the connection closes
                self.close_connection = True
                try:
                    self.connection.shutdown(2)
                except OSError:
                    pass
                return
            self.send_response(status)
            for k, v in (headers or {}).items():
                self.send_header(k, v)
            self.send_header('Content-Length', str(len(body)))
            self.end_headers()
            if body:
                self.wfile.write(body)
            self.wfile.flush()

        def read_body(self):
            length = int(self.headers.get('Content-Length', '0') or 0)
            return self.rfile.read(length) if length > 0 else b''

        def do_GET(self):
            url = urllib.parse.urlsplit(self.path)
            headers = self.headers_list()
            masked = [(k, '<%d>' % len(v) if k in ('Authorization', 'X-Service-Pu', 'X-Service-Pp') else v)
                      for k, v in headers]
            gateway.record(role, 'GET', url.path, masked, '')
            if role == 'provision' and url.path == '/channel55/provision/provAccountLite':
                status, body = gateway.provision(self, urllib.parse.parse_qs(url.query), headers)
                return self.reply(status, body)
            if role == 'comet' and url.path == '/quarn/cmt':
                status, body = gateway.poll(self, headers)
                return self.reply(status, body)
            self.reply(404)

        def do_POST(self):
            url = urllib.parse.urlsplit(self.path)
            data = self.read_body()
            if role == 'control':
                return self.reply(200, json.dumps(control(gateway, json.loads(data or b'{}'))).encode())
            entry = gateway.record(role, 'POST', url.path, self.headers_list(), '')
            if role == 'command' and url.path == '/quarn/cmd':
                status, headers, body = gateway.command(entry, self.headers_list(), data)
                return self.reply(status, body, headers)
            self.reply(404)

    return Handler


def control(gateway, op):
    kind = op.get('op')
    with gateway.lock:
        if kind == 'user':
            user = User(op['name'], op['password'])
            user.groups = op.get('groups', user.groups)
            for c in op.get('contacts', []):
                picture = tiny_png(len(user.contacts) + 1) if c.get('picture') else None
                user.contacts.append(Contact(c['id'], c.get('nick', c['id']), c.get('groups', []),
                                             c.get('presence', 0), c.get('message', ''), picture,
                                             c.get('answers', False)))
            user.blocked = [(b, b) for b in op.get('blocked', [])]
            user.pending = [(p, p, 'Please add me') for p in op.get('pending', [])]
            user.picture = tiny_png(99) if op.get('picture') else None
            gateway.users[user.name] = user
            return {'ok': True}
        if kind == 'mode':
            gateway.modes[op['mode']] = [op.get('value', True), op.get('count', 1)]
            return {'ok': True}
        if kind == 'hold':
            gateway.holds[op['step']] = threading.Event()
            return {'ok': True}
        if kind == 'release':
            event = gateway.holds.pop(op['step'], None)
            if event is not None:
                event.set()
            return {'ok': True}
        if kind == 'held':
            return {'held': list(gateway.held)}
        if kind == 'announce':
            # The command and long-poll servers the secure-session reply
            # names (proxies before this one).
            gateway.announced = op.get('command') or None
            gateway.announced_comet = op.get('comet') or None
            return {'ok': True}
        if kind == 'ns':
            gateway.ns = bool(op.get('value'))
            return {'ok': True}
        if kind == 'chunk':
            gateway.chunk_size = int(op['size'])
            return {'ok': True}
        if kind == 'requests':
            return {'requests': gateway.requests}
        if kind == 'errors':
            return {'errors': gateway.errors}
        if kind == 'clear':
            gateway.requests = []
            gateway.errors = []
            return {'ok': True}
        if kind == 'accounts':
            return {'accounts': {k: {'imsi': v[1]} for k, v in gateway.accounts.items()}}
        if kind == 'connect':
            return {'connect': getattr(gateway, 'last_connect', '')}
        if kind == 'state':
            return {'sessions': [{'sid': s.sid, 'connected': s.connected, 'queued': len(s.queue),
                                  'user': s.user.name if s.user else '', 'token': s.push_token}
                                 for s in gateway.sessions.values()],
                    'modes': sorted(gateway.modes),
                    'users': {n: {'blocked': [b for b, _ in u.blocked], 'contacts': [c.id for c in u.contacts],
                                  'presence': list(u.presence)} for n, u in gateway.users.items()}}
        sessions = [s for s in gateway.sessions.values() if s.user is not None and s.user.name == op.get('user')]
    if kind == 'push':
        # A raw notification: "body" with \u0001-\u0003 separators, or "hex".
        data = bytes.fromhex(op['hex']) if 'hex' in op else op.get('body', '')
        for session in sessions:
            gateway.queue(session, op.get('channel', 121), op['type'], data)
        return {'queued': len(sessions)}
    if kind == 'bad-between':
        # A message from "from", one the client cannot use, then another
        # one, each with a sequence of its own that stays queued until
        # acknowledged.
        sender = op.get('from', '')
        for session in sessions:
            for text in (op.get('before', 'before'), None, op.get('after', 'after')):
                if text is None:
                    with session.cond:
                        session.queue.append((gateway.next_seq(), unusable_message(op.get('kind', 'avatar'), sender)))
                    continue
                gateway.queue(session, 121, 4014, body_of(('fr=', sender), ('mi=', gateway.next_seq()), ('ci=', 'c-bad'),
                                                          ('off=', 'false'), text=text))
        return {'queued': len(sessions)}
    if kind == 'raw':
        # Bytes appended as they are to the next answer (a whole or broken message).
        for session in sessions:
            with session.cond:
                session.queue.append((gateway.next_seq(), bytes.fromhex(op['hex'])))
                session.cond.notify_all()
        return {'queued': len(sessions)}
    return {'error': 'unknown op'}


def unusable_message(kind, sender):
    """A whole message the client cannot use: an avatar without the 0x02
    before its bytes, or a chat message whose body length is negative (its
    total length still counts the body)."""
    if kind == 'negative-length':
        bad = bytearray(message(0, 121, 4014, body_of(('fr=', sender), ('mi=', 1), text='lost')))
        bad[23:25] = struct.pack('>h', -5)
        return bytes(bad)
    return message(0, 121, 4050, body_of(('iid=', 'pic-x'), ('cid=', sender), ('rs=', 3)).encode() + b'png')


class QuietServer(ThreadingHTTPServer):
    """Connections the emulator cuts on purpose end without a report."""
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass


def demo_user():
    user = User('demo@lumora.example', 'demo')
    user.groups = ['Friends', 'Family', 'Work']
    people = [('alice@lumora.example', 'Alice', ['Friends'], 0, 'Coffee?', True, True),
              ('bob@lumora.example', 'Bob', ['Friends'], 2, 'In a meeting', True, False),
              ('carol@lumora.example', 'Carol', ['Family'], 9, 'Away for lunch', False, True),
              ('dave@lumora.example', 'Dave', ['Family'], -1, '', False, False),
              ('erin@lumora.example', 'Erin', ['Work'], 0, 'Shipping the release', True, True),
              ('frank@lumora.example', 'Frank', ['Work'], -1, '', False, False)]
    for i, (cid, nick, groups, presence, text, picture, answers) in enumerate(people):
        user.contacts.append(Contact(cid, nick, groups, presence, text, tiny_png(i + 1) if picture else None, answers))
    user.blocked = [('spammer@lumora.example', 'Spammer')]
    user.pending = [('newfriend@lumora.example', 'New Friend', 'Hi, please add me')]
    return user


def remembered_demo_user(memory):
    """The demo account as an earlier run left it: a request answered there
    is not asked again (an allowed one is a contact)."""
    user = demo_user()
    for pid, nick, _ in list(user.pending):
        if memory.knows('allowed', pid):
            user.contacts.append(Contact(pid, nick, [], presence=0, message='just allowed'))
        if memory.knows('allowed', pid) or memory.knows('denied', pid):
            user.pending = [p for p in user.pending if p[0] != pid]
    return user


def main():
    # Ctrl-C (tools/run's terminal sends it to the emulator too) ends it
    # quietly: what the demo keeps is written as it changes.
    signal.signal(signal.SIGINT, lambda *_: sys.exit(0))
    parser = argparse.ArgumentParser()
    parser.add_argument('--cert', required=True)
    parser.add_argument('--key', required=True)
    parser.add_argument('--idle', type=float, default=25.0)
    parser.add_argument('--credential', default=CREDENTIAL)
    parser.add_argument('--iv-connect', default=IV_CONNECT.decode())
    parser.add_argument('--iv-key', default=IV_KEY.decode())
    parser.add_argument('--chunk', type=int, default=14000)
    parser.add_argument('--demo', action='store_true')
    parser.add_argument('--state', help='folder for what the demo keeps across runs (default: the host root '
                                         'tools/run uses, ${QEL_HOME:-~/.qel}/im-msn/demo)')
    args = parser.parse_args()
    gateway = Gateway(args.idle, args.credential, args.iv_connect.encode(), args.iv_key.encode(), args.chunk)
    if args.demo:
        gateway.demo = True
        home = os.environ.get('QEL_HOME') or os.path.join(os.path.expanduser('~'), '.qel')
        gateway.load_memory(args.state or os.path.join(home, 'im-msn', 'demo'))
        user = remembered_demo_user(gateway.memory)
        gateway.users[user.name] = user
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    for role in ('provision', 'command', 'comet', 'control'):
        server = QuietServer(('127.0.0.1', 0), make_handler(gateway, role))
        if role == 'provision':
            server.socket = context.wrap_socket(server.socket, server_side=True)
        gateway.ports[role] = server.server_address[1]
        threading.Thread(target=server.serve_forever, daemon=True).start()
    print(json.dumps({'ports': gateway.ports, **gateway.ports}), flush=True)
    if args.demo:
        threading.Event().wait()
    sys.stdin.read()
    for session in list(gateway.sessions.values()):
        with session.cond:
            gateway.sessions.pop(session.sid, None)
            session.cond.notify_all()


if __name__ == '__main__':
    main()
