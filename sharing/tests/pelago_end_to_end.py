#!/usr/bin/python3
"""The content-sharing application end to end under the host launcher:
sign-in through the platform's sign-in stand-in, push registration and the
tokenReq it leads to, a friend's share arriving as a push text over the
control channel, its download into the content database and its
notification, a save-content launch from another application (first with
nothing on the clipboard, then with a content link put there) and its
replies, and an account switch that registers push anew.

pelago_end_to_end.py LAUNCHER LIBRARY RES
"""

import importlib.machinery
import json
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
TREE = os.environ.get('PELAGO_TREE') or os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(TREE, 'testing', 'peers', 'content-service'))
import content_service as cs  # noqa: E402
sys.path.insert(0, os.path.join(TREE, 'testing', 'support', 'python'))
import control_session  # noqa: E402

ctl = importlib.machinery.SourceFileLoader('ctl', os.path.join(TREE, 'tools', 'ctl')).load_module()

SECRET = 'end-to-end-secret'
SIGNIN = 'qel.appcontrol.provider.signin'
DEADLINE = int(os.environ.get('PELAGO_DEADLINE', '120'))   # sanitizer builds start slowly on a loaded machine


def wait_for(what, check):
    end = time.monotonic() + DEADLINE
    while time.monotonic() < end:
        value = check()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError('timed out waiting for ' + what)


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w', encoding='utf-8') as f:
        f.write(text)


running = []


def signed_in_root(root, server):
    """A host root whose device account user-1 signs in at once (not a
    first launch), talking to the emulator `server` over HTTP."""
    write(os.path.join(root, 'device-profile.ini'), '[account]\nuser_id=user-1\nlogin_id=one@example.com\npassword=x\n')
    write(os.path.join(root, 'appcontrols.txt'), '%s|qel.appcontrol.operation.SIGNIN|Succeeded\n' % SIGNIN)
    write(os.path.join(root, 'Home', '.appregistry.ini'),
          '[String]\nSERVICE_SCHEME=http\nSERVICE_ADDRESS=%s\none@example.com:LASTLOGINDATE=2026-01-01\n'
          % server.authority)


class Run:
    def __init__(self, launcher, library, res, root, server, launch=()):
        self.root, self.server = root, server
        env = dict(os.environ, QEL_SERVER_AUTH_SECRET=SECRET)
        self.log = open(os.path.join(root, 'launcher.log'), 'ab')
        self.proc = subprocess.Popen([launcher, '--root', root, '--res', res, library] + list(launch), stdout=self.log,
                                     stderr=subprocess.STDOUT, env=env)
        running.append(self.proc)
        self.channel = wait_for('the control channel', self.connect)

    def connect(self):
        if self.proc.poll() is not None:
            raise AssertionError('the application ended early with %d' % self.proc.returncode)
        try:
            return ctl.Channel(os.path.join(self.root, 'control.sock'))
        except OSError:
            return None

    def end(self):
        assert self.channel.ask('app.terminate').startswith('ok')
        assert self.proc.wait(timeout=60) == 0, 'exit code %d' % self.proc.returncode
        self.log.close()


def requests(server, kind):
    with server.state.lock:
        return [r for r in server.state.requests if r['kind'] == kind]


def token_of(request):
    return cs.ET.fromstring(request['body']).findtext('pushToken')


def share_from_friend(server, recipient, title='Hello from a friend'):
    """A friend's device shares a text content with `recipient`."""
    body = ('<uploadReq><deviceID>friend-device</deviceID><type>T</type><postType>device</postType>'
            '<title><![CDATA[%s]]></title><mainURL><![CDATA[http://example.com/a]]></mainURL>'
            '<subURL><![CDATA[]]></subURL><text><![CDATA[some text; with a semicolon]]></text>'
            '<shareUserList><shareUser><shareUserID>%s</shareUserID></shareUser></shareUserList></uploadReq>'
            % (title, recipient)).encode()
    post_upload(server, body)


def post_upload(server, body):
    """Posts a friend's device's signed uploadReq to the service."""
    path = cs.SERVICE + '/data'
    authority = server.public_authority or server.authority   # through a proxy a test put in front
    url = 'http://%s%s' % (authority, path)
    headers = [('Authorization', cs.expected_authorization(SECRET, 'POST', url, body)), ('x-qel-appId', 'friend'),
               ('x-qel-version', 'v1'), ('Content-Type', 'text/xml; charset=UTF-8'), ('Host', authority),
               ('User-Agent', 'friend'), ('x-qel-deviceId', 'friend-device'), ('x-qel-deviceType', 'phone'),
               ('x-qel-platformType', 'lumora'), ('x-qel-serviceType', 'ambrel')]
    request = urllib.request.Request(url, data=body, method='POST')
    for k, v in headers:
        request.add_header(k, v)
    with urllib.request.urlopen(request, timeout=30) as answer:
        assert answer.status == 200


def deliver(server, socket_path, recipient):
    body = json.dumps({'deliver': {'socket': socket_path, 'recipient': recipient}}).encode()
    with urllib.request.urlopen('http://%s/__control' % server.authority, data=body, timeout=30) as answer:
        return json.loads(answer.read().decode())


def read_text(path):
    try:
        with open(path, encoding='utf-8') as f:
            return f.read()
    except OSError:
        return ''


def stored(root, content_id):
    path = os.path.join(root, 'Home', 'ambrel_cnts.db3')
    if not os.path.exists(path):
        return None
    try:
        with sqlite3.connect(path) as db:
            return db.execute('SELECT title, itemdesc, sender FROM contents WHERE cntid=?', (content_id,)).fetchone()
    except sqlite3.Error:
        return None


SAVE_CONTROL = ['lumora.appcontrol.SAVE', 'lumora.appcontrol.operation.SAVECONTENT', 'other.app', 'c-77']


def save_replies(root):
    """The results the application sent to the calling application, in order."""
    replies = []
    for line in read_text(os.path.join(root, 'appmanager.jsonl')).splitlines():
        try:
            record = json.loads(line)
        except ValueError:
            continue
        if record.get('callerAppId') == 'other.app':
            replies.append(record.get('results'))
    return replies


def save_content(launcher, library, res, root, server):
    """Another application asks to save the content whose link it put on the clipboard."""
    run = Run(launcher, library, res, root, server, ['--appcontrol'] + SAVE_CONTROL)
    # Nothing on the clipboard yet: answered with code 3 once signed in.
    first = wait_for('the reply to the launch', lambda: save_replies(root))
    assert first[0][0] == '3', first
    link = 'ambrel://id=c-77&type=T&title=Saved%20note&text=hello%20there&sender=Other'
    assert run.channel.ask('ui clip ' + link).startswith('ok')
    assert run.channel.ask('app.appcontrol ' + ' '.join(SAVE_CONTROL)).startswith('ok')
    second = wait_for('the reply with a link', lambda: save_replies(root)[1:])
    assert second[0] == ['0', ''], second
    row = stored(root, 'c-77')
    assert row == ('Saved note', 'hello there', 'Other'), row
    run.end()


def end_session(running, server, root):
    """Stops the session's processes and its server; its root goes unless
    PELAGO_KEEP is set."""
    control_session.stop_processes(running)
    server.shutdown()
    if not os.environ.get('PELAGO_KEEP'):
        shutil.rmtree(root, ignore_errors=True)
    else:
        print('kept', root)


def session(name, body):
    """Runs body(launcher, library, res, root, server) (the arguments of
    the test program, a fresh host root signed in as user-1, and the
    content-service emulator); the exit status, a failure told with the
    launcher's log."""
    launcher, library, res = sys.argv[1:4]
    root = tempfile.mkdtemp(prefix='pelago-%s-' % name.replace(' ', '-'))
    server = cs.make_server(cs.State(SECRET, None))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        signed_in_root(root, server)
        print('%s: %s' % (name, body(launcher, library, res, root, server)))
        return 0
    except AssertionError as error:
        print('%s: %s' % (name, error), file=sys.stderr)
        control_session.print_log_tail(root)
        return 1
    finally:
        end_session(running, server, root)


def main():
    launcher, library, res = sys.argv[1:4]
    root = tempfile.mkdtemp(prefix='pelago-e2e-')
    server = cs.make_server(cs.State(SECRET, None))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        write(os.path.join(root, 'device-profile.ini'),
              '[account]\nuser_id=user-1\nlogin_id=one@example.com\npassword=x\n')
        write(os.path.join(root, 'appcontrols.txt'),
              '%s|qel.appcontrol.operation.SIGNIN|Succeeded\n%s|qel.appcontrol.operation.SIGNOUT|Succeeded\n'
              % (SIGNIN, SIGNIN))
        write(os.path.join(root, 'Home', '.appregistry.ini'),
              '[String]\nSERVICE_SCHEME=http\nSERVICE_ADDRESS=%s\n' % server.authority)
        run = Run(launcher, library, res, root, server)
        # Sign-in, push registration, then the token goes to the service.
        first = wait_for('a tokenReq', lambda: requests(server, 'registry'))[0]
        assert first['refused'] is None, first['refused']
        assert cs.ET.fromstring(first['body']).findtext('actionType') == 'alert'
        # A friend shares; the service pushes to this handset, which downloads the content.
        share_from_friend(server, 'user-1')
        replies = deliver(server, os.path.join(root, 'control.sock'), 'user-1')
        assert replies and all(r.startswith('ok') for r in replies), replies
        row = wait_for('the shared content', lambda: stored(root, 'srv000001'))
        assert row == ('Hello from a friend', 'some text; with a semicolon', 'Sender'), row
        assert [r['refused'] for r in requests(server, 'retrieval')] == [None]
        wait_for('its notification', lambda: 'Hello from a friend' in read_text(os.path.join(root, 'notifications.jsonl')))
        run.end()
        save_content(launcher, library, res, root, server)
        # Another user signs in on the handset: push is registered anew.
        write(os.path.join(root, 'device-profile.ini'),
              '[account]\nuser_id=user-2\nlogin_id=two@example.com\npassword=x\n')
        run = Run(launcher, library, res, root, server)
        # The old registration is dropped and a new token reaches the service.
        wait_for('a tokenReq with a new token',
                 lambda: [r for r in requests(server, 'registry') if token_of(r) != token_of(first)])
        run.end()
        print('pelago end to end: passed')
        return 0
    except AssertionError as error:
        print('pelago end to end: %s' % error, file=sys.stderr)
        print('tokens sent: %s' % [token_of(r) for r in requests(server, 'registry')], file=sys.stderr)
        control_session.print_log_tail(root)
        return 1
    finally:
        end_session(running, server, root)


if __name__ == '__main__':
    sys.exit(main())
