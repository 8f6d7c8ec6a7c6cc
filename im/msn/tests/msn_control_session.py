#!/usr/bin/python3
"""A session of the MSN client driven over its control channel, set up as
tools/run im-msn sets it up (the gateway emulator in its demo mode, a CA of
its own trusted through QEL_CA_FILE), each step written as a PNG once its
readable-text report finds nothing unreadable: the login
screen with its account-type popup, the sign-in, the buddy list, a chat
with a buddy with two emoticons picked, inserted and sent (drawn as their
pictures in the chat), blocking a buddy from the list's menu (checked
at the gateway), and the sign-out back to the login screen; then a restart
of the client and of the gateway in the same root (as a second tools/run
im-msn), whose new gateway does not know the stored credentials: the client
provisions once more and signs in, and the chat with Alice is kept. The
login screen, its account-type popup, the buddy list, the chat and the
conversations are turned to landscape (a picture each) and back.

msn_control_session.py LAUNCHER LIBRARY RES [OUTDIR]

The PNGs go to OUTDIR (default: a folder beside the host root that is
printed). The same commands drive a client started by tools/run im-msn:
tools/ctl im-msn ui type IDC_LOGIN_ID demo, ui png FILE ...
"""

import importlib.machinery
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
TREE = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
sys.path.insert(0, os.path.join(TREE, 'testing', 'support', 'python'))
import control_session  # noqa: E402
sys.path.insert(0, os.path.join(TREE, 'testing', 'peers', 'fault-proxy'))
import fault_proxy  # noqa: E402
ctl = importlib.machinery.SourceFileLoader('ctl', os.path.join(TREE, 'tools', 'ctl')).load_module()
DEADLINE = int(os.environ.get('MSN_SESSION_DEADLINE', '120'))   # sanitizer builds start slowly under load
running = []
proxies = []


def wait_for(what, check):
    end = time.monotonic() + DEADLINE
    while time.monotonic() < end:
        value = check()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError('timed out waiting for ' + what)



def start_gateway(root):
    """The gateway emulator in its demo mode: the process, its ports and the CA."""
    tls = os.path.join(root, 'demo-tls')
    control_session.make_tls(tls)
    proc = subprocess.Popen(['/usr/bin/python3', os.path.join(TREE, 'testing', 'peers', 'msn-gateway', 'msn_gateway.py'),
                             '--demo', '--cert', tls + '/server.pem', '--key', tls + '/server.key',
                             '--state', os.path.join(root, 'demo')],
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=open(os.path.join(root, 'gateway.log'), 'ab'))
    running.append(proc)
    line = proc.stdout.readline()
    if not line:
        raise AssertionError('the gateway emulator did not start')
    return proc, json.loads(line), tls + '/ca.pem'


def stop_gateway(proc, root):
    """Ends the emulator as Ctrl-C of tools/run does: quietly, without a
    Python traceback."""
    log = os.path.join(root, 'gateway.log')
    before = os.path.getsize(log)
    proc.send_signal(signal.SIGINT)
    try:
        proc.wait(10)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        raise AssertionError('the emulator did not end on Ctrl-C')
    with open(log, 'rb') as f:
        f.seek(before)
        said = f.read().decode('utf-8', 'replace')
    assert 'Traceback' not in said, 'Ctrl-C printed: ' + said


def client_env(ports, ca):
    """The client's environment for the gateway's ports, as tools/run sets it."""
    return dict(os.environ, QEL_MSN_PROVISION_HOST='localhost:%d' % ports['provision'],
                QEL_MSN_COMMAND_HOST='127.0.0.1:%d' % ports.get('via', ports['command']), QEL_CA_FILE=ca)


def start_client(launcher, library, res, root, ports, ca):
    """The client in the host root, pointed at the gateway as tools/run does."""
    log = open(os.path.join(root, 'launcher.log'), 'ab')
    proc = subprocess.Popen([launcher, '--root', root, '--res', res, library], stdout=log,
                            stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL, env=client_env(ports, ca))
    running.append(proc)
    return proc


def start_proxy(ports):
    """The fault proxy (in this process) before the gateway's command server:
    the client's first post goes to it, and the gateway names it as the
    session's command server."""
    proxy = fault_proxy.FaultProxy(('127.0.0.1', ports['command']), http=True).start()
    proxies.append(proxy)
    ports['via'] = proxy.port
    gateway_control(ports['control'], {'op': 'announce', 'command': '127.0.0.1:%d' % proxy.port})
    return proxy


def gateway_control(port, op):
    request = urllib.request.Request('http://127.0.0.1:%d/' % port, data=json.dumps(op).encode(), method='POST')
    with urllib.request.urlopen(request, timeout=10) as reply:
        return json.loads(reply.read())


def provisions(port):
    """How many provisioning requests the gateway has had."""
    request = urllib.request.Request('http://127.0.0.1:%d/' % port, data=b'{"op": "requests"}', method='POST')
    with urllib.request.urlopen(request, timeout=10) as reply:
        return sum(1 for r in json.loads(reply.read())['requests'] if r['role'] == 'provision')


def gateway_state(port):
    request = urllib.request.Request('http://127.0.0.1:%d/' % port, data=b'{"op": "state"}', method='POST')
    with urllib.request.urlopen(request, timeout=10) as reply:
        return json.loads(reply.read())


def main():
    launcher, library, res = sys.argv[1:4]
    root = tempfile.mkdtemp(prefix='msn-session-')
    out = sys.argv[4] if len(sys.argv) > 4 else root + '-png'
    os.makedirs(out, exist_ok=True)
    last = ['']
    try:
        gateway = start_gateway(root)
        ports, ca = gateway[1], gateway[2]
        proxy = start_proxy(ports)
        proc = start_client(launcher, library, res, root, ports, ca)

        def connect():
            if proc.poll() is not None:
                raise AssertionError('the client ended early with %d' % proc.returncode)
            try:
                return ctl.Channel(os.path.join(root, 'control.sock'))
            except OSError:
                return None

        channel = wait_for('the control channel', connect)
        ask = channel.ask
        session = control_session.Session(root, out, DEADLINE)

        def ok(command):
            reply = ask(command)
            assert reply.startswith('ok'), '%s: %s' % (command, reply)
            return reply

        def shows(*texts):
            last[0] = ask('ui dump').replace('\\n', '\n')
            return all(text in last[0] for text in texts)

        def mark(text):
            """The mark beside a sent message's bubble on the screen, or None."""
            shows()
            found = re.search(r'"%s \| ([^"]+)"' % re.escape(text), last[0])
            return found.group(1) if found else None

        def mark_in(text, marks):
            """That mark when it is one of these, else None."""
            now = mark(text)
            return now if now in marks else None

        def shot(name):
            """The screen's picture, once every text on it is readable."""
            session.assert_readable(name)
            ok('ui png ' + os.path.join(out, name + '.png'))

        def turned(name, form):
            """The screen turned to landscape (its picture) and back: a frame
            of the orientation, readable both ways."""
            for status, size in ((2, '800x480'), (1, '480x800')):
                ok('ui rotate %d' % status)
                wait_for('%s at %s' % (name, size), lambda: shows('name=%s [0,0 %s] current' % (form, size)))
                if status == 2:
                    shot(name + '-landscape')
                else:
                    session.assert_readable(name + ' back in portrait')

        # The login screen: the account-type popup puts the domain after the name.
        wait_for('the login screen', lambda: shows('name=MsnLoginScreen', 'IDC_MSN_TYPE_ROW'))
        shot('01-login')
        turned('01-login', 'MsnLoginScreen')
        ok('ui type IDC_LOGIN_ID demo')
        ok('ui choose IDC_MSN_TYPE_ROW 0')
        wait_for('the account types', lambda: shows('IDC_MSN_TYPE_POPUP') and 'IDC_MSN_TYPE_POPUP' in last[0])
        shot('02-account-types')
        turned('02-account-types', 'MsnLoginScreen')
        assert 'IDC_MSN_TYPE_POPUP' in last[0], 'the account types closed on the turn'
        ok('ui choose IDC_MSN_TYPE_LIST 3')                 # other e-mail: "demo@"
        ok('ui type IDC_LOGIN_ID lumora.example')
        wait_for('the typed id', lambda: shows('"demo@lumora.example"'))
        ok('ui type IDC_LOGIN_PASSWORD demo')
        ok('ui footer 0')                                   # sign in: provisioning, then the session

        # The buddy list, filled from the gateway's lists, and the pending
        # subscription question, answered yes.
        wait_for('the buddy list', lambda: shows('name=BuddyScreen', 'Alice') and 'Allow newfriend' in last[0])
        shot('03-subscription')
        ok('ui tap Yes')
        wait_for('the question answered', lambda: shows('name=BuddyScreen') and 'Allow newfriend' not in last[0])
        shot('04-buddies')
        turned('04-buddies', 'BuddyScreen')

        # A chat with a buddy who answers.
        ok('ui choose IDC_BUDDY_LIST Alice')
        wait_for('the chat', lambda: shows('name=ChatScreen', 'IDC_CHAT_ENTRY'))
        ok('ui type IDC_CHAT_ENTRY "Hello Alice"')
        ok('ui tap IDC_CHAT_SEND')
        wait_for('the message sent', lambda: any('Hello Alice' in m for m in sent_messages(ports['control'])))
        # One whose post the fault proxy resets once the gateway read it: the
        # gateway's echo says it was taken, so it ends sent, posted once.
        proxy.next(1, 'reset')
        ok('ui type IDC_CHAT_ENTRY "Through a reset"')
        ok('ui tap IDC_CHAT_SEND')
        wait_for('the reset message sent', lambda: shows('"Through a reset | ') and
                 re.search(r'"Through a reset \| \d', last[0]))
        assert posts_of(ports['control'], 'Through a reset') == 1
        shot('05-chat')
        turned('05-chat', 'ChatScreen')
        # The emoticon picker behind the "more" button: two picks inserted.
        ok('ui tap IDC_CHAT_MORE')
        ok('ui tap Emoticons')
        wait_for('the emoticon picker', lambda: shows('IDC_EMOTICON_GRID'))
        grid = re.search(r'IconListView name=IDC_EMOTICON_GRID \[(\d+),(\d+) ', last[0])
        for column in (0, 1):   # the first two pictures of the first row
            ok('ui tap %d %d' % (int(grid.group(1)) + 48 + 96 * column, int(grid.group(2)) + 40))
        shot('06-emoticons')
        ok('ui tap Insert')
        wait_for('the codes in the entry', lambda: shows('":):D"'))
        # Sent, and Alice's answer: the codes are drawn as their pictures
        # (her "You said: " bubble has no text after it), never as text.
        ok('ui tap IDC_CHAT_SEND')
        wait_for('the codes sent', lambda: any(':):D' in m for m in sent_messages(ports['control'])))
        wait_for('the answer with the emoticons', lambda: shows('name=ChatScreen') and
                 re.search(r'row \d+ "You said:  \| ', last[0]))
        shot('07-chat-emoticons')
        codes = [t['text'] for t in session.texts() if ':)' in t['text'] or ':D' in t['text']]
        assert not codes, 'emoticon codes shown as text: %s' % codes
        # The demo greeting comes a moment after the sign-in, before or after
        # the answers: the chat is left once it shows, so that every message
        # of Alice's was on screen (one that came after would rightly stay unread).
        wait_for('the greeting in the chat', lambda: shows('name=ChatScreen') and
                 re.search(r'row \d+ "You said: hello \| ', last[0]))
        ok('ui back')
        wait_for('the buddy list again', lambda: shows('name=BuddyScreen'))
        # Alice's answers were read in the open chat: her row has no unread badge.
        texts = session.texts()
        rows = [t['path'].rsplit('/', 1)[0] for t in texts if t['path'].endswith('/element:501') and t['text'] == 'Alice']
        assert rows, 'no row shows Alice'
        badge = [t['text'] for t in texts if t['path'] == rows[0] + '/element:604']
        assert not badge, 'Alice still shows %s unread' % badge

        # Block Carol from the list's menu: sweep her row open, tap its
        # block entry (the second of view detail, block and delete).
        shows('name=BuddyScreen')
        row = buddy_row(last[0], 'Carol')
        ok('ui sweep IDC_BUDDY_LIST %d' % row['index'])
        ok('ui tap %d %d' % (240, row['y'] + row['height'] // 2))
        wait_for('the block question', lambda: shows('IDC_BUDDY_POPUP'))
        shot('08-block-question')
        ok('ui tap Yes')
        wait_for('the block at the gateway',
                 lambda: 'carol@lumora.example' in gateway_state(ports['control'])['users']['demo@lumora.example']['blocked'])
        # The blocked look: no status message under the name any more.
        wait_for('the blocked look', lambda: shows('name=BuddyScreen') and 'IDC_BUDDY_POPUP' not in last[0] and
                 re.search(r'row \d+ "Carol"', last[0]))
        shot('09-blocked')

        # Sign out from the header's left button (a square at its left end),
        # back to the login screen.
        header = re.search(r'Form name=BuddyScreen.*?\n\s*Header \[(\d+),(\d+) (\d+)x(\d+)\]', last[0], re.S)
        side = int(header.group(4))
        ok('ui tap %d %d' % (int(header.group(1)) + side // 2, int(header.group(2)) + side // 2))
        wait_for('the sign-out question', lambda: shows('IDC_BUDDY_POPUP'))
        ok('ui tap Yes')
        wait_for('the login screen again', lambda: shows('name=MsnLoginScreen'))
        shot('10-signed-out')
        ok('app.terminate')
        assert proc.wait(timeout=60) == 0, 'exit code %d' % proc.returncode

        # A second tools/run: a new gateway, which does not know the stored
        # gateway credentials, and the client again in the same root. The
        # typed name is kept; the password signs in after one provisioning.
        assert provisions(ports['control']) == 1, 'provisioning requests: %d' % provisions(ports['control'])
        stop_gateway(gateway[0], root)
        gateway = start_gateway(root)
        ports, ca = gateway[1], gateway[2]
        proxy = start_proxy(ports)
        proc = start_client(launcher, library, res, root, ports, ca)
        channel = wait_for('the control channel after the restart', connect)
        ask = channel.ask
        session = control_session.Session(root, out, DEADLINE)
        wait_for('the login screen after the restart', lambda: shows('name=MsnLoginScreen', '"demo@lumora.example"'))
        shot('11-login-after-restart')
        ok('ui type IDC_LOGIN_PASSWORD demo')
        ok('ui footer 0')
        # The demo keeps the answer given in the first run: newfriend is a
        # contact now, not asked about again.
        wait_for('the buddy list after the restart', lambda: shows('name=BuddyScreen', 'Alice'))
        assert provisions(ports['control']) == 1, 'provisioning requests: %d' % provisions(ports['control'])
        wait_for('the lists after the restart', lambda: all(
            session['queued'] == 0 for session in gateway_state(ports['control'])['sessions']))
        time.sleep(1)
        assert not shows('Allow newfriend'), 'newfriend is asked about again'
        shot('12-buddies-after-restart')
        # The holder's history: the chat with Alice is still there.
        ok('ui footer 1')
        wait_for('the conversations after the restart', lambda: shows('name=ConversationsScreen', 'Alice'))
        shot('13-conversations-after-restart')
        turned('13-conversations-after-restart', 'ConversationsScreen')

        # A message refused at the gateway's door, the client killed while it
        # waits for the echo: after the next start it shows "! Maybe sent" at
        # once, and goes once asked. On a loaded machine the post may have
        # ended "! Not sent" before the kill (the HTTP client sent it again
        # on a fresh connection, which the proxy refused before it went on):
        # true only when the gateway has none, and kept so after the start.
        ok('ui choose IDC_CONVERSATION_LIST Alice')
        wait_for('the chat before the kill', lambda: shows('name=ChatScreen', 'IDC_CHAT_ENTRY'))
        # Every new request refused, not only the next: a post on a kept-alive
        # link reset before it went on is sent again by the HTTP client on a
        # fresh connection, which this refuses too.
        proxy.mode('refuse')
        ok('ui type IDC_CHAT_ENTRY "Are you there?"')
        ok('ui tap IDC_CHAT_SEND')
        before = wait_for('the message being sent or failed',
                          lambda: mark_in('Are you there?', ('Sending...', '! Maybe sent', '! Not sent')))
        if before == '! Not sent':
            assert posts_of(ports['control'], 'Are you there?') == 0, '"! Not sent" for a message the gateway got'
        shot('14-chat-sending')
        proc.kill()
        proc.wait()
        proxy.mode('pass')
        proc = start_client(launcher, library, res, root, ports, ca)
        channel = wait_for('the control channel after the kill', connect)
        ask = channel.ask
        session = control_session.Session(root, out, DEADLINE)
        wait_for('the login screen after the kill', lambda: shows('name=MsnLoginScreen', '"demo@lumora.example"'))
        ok('ui type IDC_LOGIN_PASSWORD demo')
        ok('ui footer 0')
        wait_for('the buddy list after the kill', lambda: shows('name=BuddyScreen', 'Alice'))
        ok('ui choose IDC_BUDDY_LIST Alice')
        wait_for('the chat after the kill', lambda: shows('name=ChatScreen', 'Are you there?'))
        # Killed while being sent: "! Maybe sent"; failed before the gateway
        # could take it (also just before the kill): "! Not sent", then true.
        after = control_session.wait_for('the killed message told',
                                         lambda: mark_in('Are you there?', ('! Maybe sent', '! Not sent')), 10)
        assert before != '! Not sent' or after == '! Not sent', 'told "%s" after the start' % after
        if after == '! Not sent':
            assert posts_of(ports['control'], 'Are you there?') == 0, '"! Not sent" for a message the gateway got'
        shot('15-chat-after-kill')
        index = re.search(r'row (\d+) "Are you there\? \| %s"' % re.escape(after), last[0]).group(1)
        ok('ui choose IDC_CHAT_BUBBLES %s' % index)
        wait_for('the resend question', lambda: shows('IDC_CHAT_RESEND'))
        shot('16-resend')
        ok('ui tap IDC_CHAT_RESEND')
        wait_for('the message sent again', lambda: shows('name=ChatScreen') and
                 re.search(r'"Are you there\? \| \d', last[0]))
        posted = posts_of(ports['control'], 'Are you there?')
        assert posted == 1, 'the gateway got the message %d times' % posted
        ok('app.terminate')
        assert proc.wait(timeout=60) == 0, 'exit code %d' % proc.returncode
        print('msn control session: passed (%s; the killed message: %s before, %s after the start)' % (out, before, after))
        return 0
    except AssertionError as error:
        print('msn control session: %s' % error, file=sys.stderr)
        print(last[0], file=sys.stderr)
        control_session.print_log_tail(root)
        return 1
    finally:
        control_session.stop_processes(running)
        for proxy in proxies:
            proxy.close()
        if not os.environ.get('MSN_SESSION_KEEP'):
            shutil.rmtree(root, ignore_errors=True)


def posts_of(port, text):
    """How many chat messages (4011) of the text the gateway received."""
    return sum(text in m and '4011' in m for m in sent_messages(port))


def sent_messages(port):
    """The texts of the chat messages the gateway received."""
    request = urllib.request.Request('http://127.0.0.1:%d/' % port, data=b'{"op": "requests"}', method='POST')
    with urllib.request.urlopen(request, timeout=10) as reply:
        return [json.dumps(r) for r in json.loads(reply.read())['requests']]


def buddy_row(dump, name):
    """The index and screen position of the buddy list's row that shows the
    name: the list starts at the top, group rows are 32 pixels high and
    contact rows 100."""
    top, y = None, 0
    for line in dump.splitlines():
        if 'name=IDC_BUDDY_LIST ' in line:
            top = int(re.search(r'\[(-?\d+),(-?\d+) ', line).group(2))
            continue
        m = re.match(r'\s*row (\d+) "(.*)"', line)
        if top is None or not m:
            continue
        text = m.group(2)
        height = 32 if text == 'My profile' or re.match(r'\(\d+/\d+\)', text) else 100
        if text.startswith(name):
            return {'index': int(m.group(1)), 'y': top + y, 'height': height}
        y += height
    raise AssertionError('no row shows ' + name)


if __name__ == '__main__':
    sys.exit(main())
