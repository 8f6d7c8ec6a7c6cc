#!/usr/bin/python3
"""A session of the Yahoo client driven over its control channel, set up as
tools/run im-yahoo sets it up (the service emulator in its demo mode, a CA
of its own trusted through QEL_CA_FILE), each screen written as a PNG and
its readable-text report asserted: the login, the sign-in with the pending
authorisation, the buddy list, a chat with a buddy who answers twice (no
unread badge is left on the rows of the chats read), the
conversation ended and saved, the saved copy opened from the settings, a
user blocked by id on the blocked list and unblocked again, the sign-out,
and a restart of the client and of the service (as a second tools/run
im-yahoo): the saved password signs in again, though the new service refuses
the stored token, and the history is kept, with nothing asked or stored
again by the demo; one message reset by the fault proxy and one held while
the client is killed, each shown "! Maybe sent" and sent again once. The login screen, the buddy
list, a chat, the conversations, the end-and-save popup and the saved copy
are turned to landscape (a picture each) and back.

yahoo_control_session.py LAUNCHER LIBRARY RES [OUTDIR]

The PNGs go to OUTDIR (default: a folder beside the host root that is
printed). The same commands drive a client started by tools/run im-yahoo:
tools/ctl im-yahoo ui type IDC_LOGIN_ID demo, ui png FILE ...
"""

import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
TREE = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
sys.path.insert(0, os.path.join(TREE, 'testing', 'support', 'python'))
import control_session  # noqa: E402
sys.path.insert(0, os.path.join(TREE, 'testing', 'peers', 'fault-proxy'))
import fault_proxy  # noqa: E402
DEADLINE = int(os.environ.get('YAHOO_SESSION_DEADLINE', '120'))   # sanitizer builds start slowly under load
running = []
proxies = []



def start_service(root, tls):
    """The service emulator in its demo mode, with the certificate made by
    control_session.make_tls; the process and its ports."""
    proc = subprocess.Popen(['/usr/bin/python3', os.path.join(TREE, 'testing', 'peers', 'yahoo', 'yahoo_service.py'),
                             '--demo', '--cert', tls + '/server.pem', '--key', tls + '/server.key',
                             '--state', os.path.join(root, 'demo')],
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=open(os.path.join(root, 'service.log'), 'ab'))
    running.append(proc)
    line = proc.stdout.readline()
    if not line:
        raise AssertionError('the service emulator did not start')
    return proc, json.loads(line)['ports']


def start_proxy(ports):
    """The fault proxy (in this process) before the service's REST host,
    named by its sign-ins from now on."""
    proxy = fault_proxy.FaultProxy(('127.0.0.1', ports['rest']), http=True).start()
    proxies.append(proxy)
    service_control(ports['control'], {'op': 'announce', 'rest': '127.0.0.1:%d' % proxy.port})
    return proxy


def stored(root, sql):
    """sqlite3 on the client's message store, waiting out a write the
    client holds (the command-line tool gives up at once by default)."""
    return subprocess.run(['sqlite3', '-cmd', '.timeout 10000', os.path.join(root, 'Home', 'yahoomessage.db'), sql],
                          capture_output=True, text=True, check=True).stdout.strip()


def stop_service(proc, root):
    """Ends the emulator as Ctrl-C of tools/run does: quietly, without a
    Python traceback."""
    log = os.path.join(root, 'service.log')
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
    """The client's environment for the emulator's ports, as tools/run sets it."""
    return dict(os.environ, QEL_YAHOO_LOGIN_HOST='localhost:%d' % ports['login'],
                QEL_YAHOO_MESSENGER_HOST='127.0.0.1:%d' % ports['messenger'],
                QEL_YAHOO_IMAGE_HOST='127.0.0.1:%d' % ports['media'],
                QEL_YAHOO_PUSH_HOST='127.0.0.1:%d' % ports['media'], QEL_CA_FILE=ca)


def service_control(port, op):
    request = urllib.request.Request('http://127.0.0.1:%d/control' % port, data=json.dumps(op).encode(),
                                     method='POST')
    with urllib.request.urlopen(request, timeout=10) as reply:
        return json.loads(reply.read())


def service_state(port):
    return service_control(port, {'op': 'state', 'user': 'demo'})


def login_requests(port, path):
    """How many of the service's recorded requests were to the login path."""
    return sum(1 for r in service_control(port, {'op': 'requests'})['requests']
               if r['role'] == 'login' and r['path'] == path)


class Client:
    """One run of the client in the host root, with its session."""

    def __init__(self, launcher, library, res, root, out, env):
        log = open(os.path.join(root, 'launcher.log'), 'ab')
        self.proc = subprocess.Popen([launcher, '--root', root, '--res', res, library], stdout=log,
                                     stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL, env=env)
        running.append(self.proc)
        self.session = control_session.Session(root, out, DEADLINE)

    def end(self):
        self.session.ok('app.terminate')
        assert self.proc.wait(timeout=60) == 0, 'exit code %d' % self.proc.returncode


def main():
    launcher, library, res = sys.argv[1:4]
    root = tempfile.mkdtemp(prefix='yahoo-session-')
    out = sys.argv[4] if len(sys.argv) > 4 else root + '-png'
    os.makedirs(out, exist_ok=True)
    session = None
    try:
        tls = os.path.join(root, 'demo-tls')
        control_session.make_tls(tls)
        service, ports = start_service(root, tls)
        proxy = start_proxy(ports)
        client = Client(launcher, library, res, root, out, client_env(ports, tls + '/ca.pem'))
        session = client.session
        s = session

        shots = [0]

        def screen(name, what, settled=False):
            """The screen once it shows: readable, and its picture, numbered
            in the session's order."""
            shots[0] += 1
            s.assert_readable(what)
            (s.settled_shot if settled else s.shot)('%02d-%s' % (shots[0], name))

        def turned(name, what):
            """The screen turned to landscape (its picture) and back, a frame of
            the orientation and readable both ways."""
            for status, size, way in ((2, '800x480', 'landscape'), (1, '480x800', 'portrait')):
                s.ok('ui rotate %d' % status)
                s.wait_for('%s in %s' % (what, way),
                           lambda: re.search(r'^  Form name=\S+ \[0,0 %s\] current' % size, s.dump(), re.M))
                if status == 2:
                    screen(name + '-landscape', '%s in %s' % (what, way))
                else:
                    s.assert_readable('%s in %s' % (what, way))

        # The login screen, then the sign-in.
        on(s, 'the login screen', 'LoginScreen', 'IDC_LOGIN_ID')
        screen('login', 'login')
        turned('login', 'the login screen')
        s.ok('ui type IDC_LOGIN_ID demo')
        s.ok('ui type IDC_LOGIN_PASSWORD demo')
        s.ok('ui tap IDC_LOGIN_SAVE_PASSWORD')
        s.ok('ui footer 0')

        # The buddy list and the pending authorisation, allowed.
        on(s, 'the buddy list', 'BuddyScreen', '"eli')
        s.wait_for('the authorisation question', lambda: s.shows('Allow pen'))
        screen('authorisation', 'the authorisation question')
        s.ok('ui tap Yes')
        # Allowed: the follow-up offers to add pen as a buddy too; not now.
        s.wait('the follow-up question', 'Add pen')
        screen('add-as-buddy', 'the follow-up question')
        s.ok('ui tap No')
        s.wait_for('the questions answered', lambda: not s.shows('Allow pen') and 'Add pen' not in s.last)
        if 'IDS_' in s.last:
            raise AssertionError('a resource id shows instead of its text')
        screen('buddies', 'the buddy list', settled=True)
        turned('buddies', 'the buddy list')

        # A chat with eli, who answers.
        s.ok('ui choose IDC_BUDDY_LIST eli')
        on(s, 'the chat', 'ChatScreen')
        s.ok('ui type IDC_CHAT_ENTRY "Hello Eli"')
        s.ok('ui tap IDC_CHAT_SEND')
        s.wait('the answer', 'You said: Hello Eli')
        # A second message in the same open chat: its answer shows as well.
        s.ok('ui type IDC_CHAT_ENTRY "How are you?"')
        s.ok('ui tap IDC_CHAT_SEND')
        s.wait('the second answer', 'You said: How are you?')
        screen('chat', 'the chat')
        turned('chat', 'the chat')
        assert any(m['message'] == 'Hello Eli' for m in service_state(ports['control'])['messages'])
        s.ok('ui back')
        on(s, 'the buddy list again', 'BuddyScreen')
        # A second one, with fay, left open: its history outlives the restart.
        s.ok('ui choose IDC_BUDDY_LIST fay')
        on(s, 'the chat with fay', 'ChatScreen')
        s.ok('ui type IDC_CHAT_ENTRY "See you later"')
        s.ok('ui tap IDC_CHAT_SEND')
        s.wait('her answer', 'You said: See you later')
        screen('chat-fay', 'the chat with fay')
        # One reset by the fault proxy after the service read it: it may have
        # arrived, so it is marked unconfirmed and never posted again by
        # itself; the question says it may not have arrived; sent again from
        # its bubble, once.
        proxy.next(1, 'reset')
        s.ok('ui type IDC_CHAT_ENTRY "Lost on the way"')
        s.ok('ui tap IDC_CHAT_SEND')
        s.wait('the maybe-sent mark', '! Maybe sent')
        screen('chat-not-sent', 'the chat with a message not sent')
        tap_bubble(s, 'Lost on the way')
        s.wait('the resend question', 'IDC_CHAT_RESEND')
        s.wait('the resend question says it may have arrived', 'This message may not have arrived')
        screen('chat-resend', 'the resend question')
        s.ok('ui tap IDC_CHAT_RESEND')
        # The service took the reset post too (and fay answered it): two posts
        # in all, two answers, and the row sent.
        s.wait_for('the answer to the message sent again', lambda: s.dump().count('You said: Lost on the way') == 2)
        s.wait_for('the message sent', lambda: '"Lost on the way | ' in s.dump() and
                   not s.shows('! Maybe sent') and not s.shows('Sending...'))
        sent = [m for m in service_state(ports['control'])['messages'] if m['message'] == 'Lost on the way']
        assert len(sent) == 2, 'the message reached the service %d times' % len(sent)
        s.ok('ui back')
        on(s, 'the buddy list once more', 'BuddyScreen')
        # Their answers were read in the open chats: no unread badge.
        for buddy in ('eli', 'fay'):
            badge = unread_badge(s, 'IDC_BUDDY_LIST', buddy)
            assert badge is None, '%s still shows %s unread' % (buddy, badge)

        # The conversations: eli's ended and saved.
        s.ok('ui footer 1')
        on(s, 'the conversations', 'ConversationsScreen', '"eli')
        screen('conversations', 'the conversations')
        turned('conversations', 'the conversations')
        index = row_index(s.dump(), 'IDC_CONVERSATION_LIST', 'eli')
        s.ok('ui sweep IDC_CONVERSATION_LIST %d' % index)
        tap_context(s, 'IDC_CONVERSATION_LIST', index, 0, 2)   # "End conversation", beside "Save conversation"
        s.wait('the save question', 'IDC_SAVE_POPUP')
        screen('end-and-save', 'the end-and-save question')
        turned('end-and-save', 'the end-and-save question')
        s.ok('ui tap Save')
        s.wait_for('the conversation ended', lambda: 'IDC_SAVE_POPUP' not in s.dump() and
                   row_index(s.last, 'IDC_CONVERSATION_LIST', 'eli', missing=-1) < 0)

        # The saved copy, opened from the settings.
        open_settings(s)
        screen('settings', 'the settings')
        s.ok('ui choose IDC_SETTINGS_LIST 1')
        on(s, 'the saved conversations', 'RestoreScreen', 'eli_')
        screen('saved-conversations', 'the saved conversations')
        s.ok('ui choose IDC_SAVED_LIST eli_')
        on(s, 'the saved copy', 'RestoreChatScreen', 'Hello Eli')
        screen('saved-copy', 'the saved copy')
        turned('saved-copy', 'the saved copy')
        s.ok('ui back')
        on(s, 'the saved conversations again', 'RestoreScreen')
        s.ok('ui back')

        # The blocked list from the settings: a user blocked by id, then
        # unblocked with the others.
        open_settings(s)
        s.ok('ui drag 240 700 240 250')   # the block section below the switches into view
        on(s, 'the block section', 'SettingsScreen', 'IDC_SETTINGS_BLOCK')
        screen('settings-block', 'the settings at their block section')
        s.ok('ui choose IDC_SETTINGS_BLOCK 1')
        on(s, 'the blocked list', 'BLOCKED_LIST', 'IDC_BLOCKED_LIST')
        screen('blocked-list', 'the blocked list')
        tap_footer_text(s, 'Block an ID')
        on(s, 'the block-by-id screen', 'ADD_TO_BLOCKED_LIST')
        s.ok('ui type IDC_BLOCK_ID nuisance')
        screen('block-by-id', 'block by id')
        tap_footer_text(s, 'Block', 'Save')
        s.wait_for('the block at the service', lambda: 'nuisance' in service_state(ports['control'])['ignored'])
        on(s, 'the blocked list with the new id', 'BLOCKED_LIST', '"nuisance')
        screen('blocked', 'the blocked list with the new id')
        tap_footer_text(s, 'Unblock')
        on(s, 'the unblock screen', 'BLOCKED_LIST', 'IDC_BLOCKED_SELECT_LIST')
        s.ok('ui choose IDC_BLOCKED_SELECT_LIST 0')   # select all
        screen('unblock', 'the unblock screen')
        s.ok('ui footer 0')
        s.wait_for('everyone unblocked at the service', lambda: service_state(ports['control'])['ignored'] == [])
        on(s, 'the empty blocked list', 'BLOCKED_LIST', 'IDC_BLOCKED_LIST [', 'rows=0')
        screen('unblocked', 'the empty blocked list')

        # Sign out from the settings, back at the login screen.
        s.ok('ui footer back')
        on(s, 'the settings again', 'SettingsScreen')
        s.ok('ui tap IDC_SETTINGS_SIGN_OUT')
        on(s, 'the login screen after signing out', 'LoginScreen')
        s.wait_for('the service signed out', lambda: service_state(ports['control'])['signedOut'] >= 1)
        screen('signed-out', 'the login screen after signing out')
        client.end()

        # A restart of the client and of the service, which refuses the stored
        # token: the saved password gets one new token and signs in, and the
        # history is kept.
        stop_service(service, root)
        service, ports = start_service(root, tls)
        proxy = start_proxy(ports)
        client = Client(launcher, library, res, root, out, client_env(ports, tls + '/ca.pem'))
        s = session = client.session
        on(s, 'the login screen after the restart', 'LoginScreen', '"demo"')
        screen('login-after-restart', 'the login screen after the restart')
        s.ok('ui footer 0')   # the saved password, as the form shows it
        on(s, 'the buddy list after the restart', 'BuddyScreen', '"eli')
        logins = (login_requests(ports['control'], '/config/pwtoken_get'),
                  login_requests(ports['control'], '/config/pwtoken_login'))
        assert logins == (1, 2), 'token and cookie requests after the restart: %s' % (logins,)
        # The demo keeps what it announced and what was answered: pen is not
        # asked about again, the stranger's message is not stored again.
        s.wait_for('the buddy list settled', lambda: '"eli' in s.dump())
        control_session.wait_for('the greeting', lambda: stored(root, "SELECT COUNT(*) FROM messagetable WHERE "
                                                                    "otheruserid='ann'") == '2', DEADLINE)
        assert not s.shows('Allow pen'), 'pen is asked about again'
        strangers = stored(root, "SELECT COUNT(*) FROM messagetable WHERE otheruserid='stranger'")
        assert strangers == '1', "the stranger's message is stored %s times" % strangers
        screen('buddies-after-restart', 'the buddy list after the restart')
        s.ok('ui footer 1')
        on(s, 'the conversation with fay kept', 'ConversationsScreen', '"fay')
        screen('conversations-after-restart', 'the conversations after the restart')
        open_settings(s)
        s.ok('ui choose IDC_SETTINGS_LIST 1')
        on(s, 'the saved copy kept', 'RestoreScreen', 'eli_')
        screen('saved-after-restart', 'the saved conversations after the restart')

        # A message held at the service's door, the client killed during its
        # post: after the next start it shows failed, and goes once asked.
        s.ok('ui back')
        s.ok('ui back')
        on(s, 'the conversations before the kill', 'ConversationsScreen', '"fay')
        s.ok('ui choose IDC_CONVERSATION_LIST fay')
        on(s, 'the chat with fay before the kill', 'ChatScreen')
        proxy.next(1, 'hold')
        s.ok('ui type IDC_CHAT_ENTRY "Are you there?"')
        s.ok('ui tap IDC_CHAT_SEND')
        s.wait('the message being sent', 'Sending...')
        screen('chat-sending', 'the chat with a message being sent')
        client.proc.kill()
        client.proc.wait()
        client = Client(launcher, library, res, root, out, client_env(ports, tls + '/ca.pem'))
        s = session = client.session
        on(s, 'the login screen after the kill', 'LoginScreen', '"demo"')
        s.ok('ui footer 0')
        on(s, 'the buddy list after the kill', 'BuddyScreen', '"eli')
        s.ok('ui choose IDC_BUDDY_LIST fay')
        on(s, 'the chat with fay after the kill', 'ChatScreen', 'Are you there?')
        control_session.wait_for('the killed message maybe sent', lambda: s.shows('! Maybe sent'), 10)
        assert not s.shows('Sending...'), 'a message is left being sent after the kill'
        screen('chat-after-kill', 'the chat after the kill')
        tap_bubble(s, 'Are you there?')
        s.wait('the resend question after the kill', 'IDC_CHAT_RESEND')
        s.ok('ui tap IDC_CHAT_RESEND')
        s.wait_for('the message sent after the kill', lambda: not s.shows('! Maybe sent') and not s.shows('Sending...'))
        sent = [m for m in service_state(ports['control'])['messages'] if m['message'] == 'Are you there?']
        assert len(sent) == 2, 'the held message and the one sent again reached the service %d times' % len(sent)
        client.end()
        print('yahoo control session: passed (%s)' % out)
        return 0
    except AssertionError as error:
        print('yahoo control session: %s' % error, file=sys.stderr)
        if session is not None:
            print(session.last, file=sys.stderr)
        control_session.print_log_tail(root)
        return 1
    finally:
        control_session.stop_processes(running)
        for proxy in proxies:
            proxy.close()
        if not os.environ.get('YAHOO_SESSION_KEEP'):
            shutil.rmtree(root, ignore_errors=True)


def current(dump):
    """The current form's name and its part of the dump."""
    m = re.search(r'^  Form name=(\S+) \[[^\]]*\] current[^\n]*\n((?:    .*\n?)*)', dump, re.M)
    return (m.group(1), m.group(0)) if m else ('', '')


def on(s, what, form, *texts):
    """Waits until the form is the current one and its part of the dump
    (or a shown popup) holds the texts."""
    def check():
        name, part = current(s.dump())
        return name == form and all(t in part for t in texts)
    s.wait_for(what, check)


def open_settings(s):
    """The settings from the list screens' header (its right button)."""
    name, part = current(s.dump())
    if name == 'SettingsScreen':
        return
    if name not in ('BuddyScreen', 'ConversationsScreen'):
        raise AssertionError('the settings are opened from a list screen, not from ' + name)
    header = re.search(r'Header \[(\d+),(\d+) (\d+)x(\d+)\]', part)
    x, y, w, h = (int(v) for v in header.groups())
    s.ok('ui tap %d %d' % (x + w - h // 2, y + h // 2))
    on(s, 'the settings', 'SettingsScreen')


def tap_context(s, list_name, row, element, count, row_height=100):
    """Taps a context button of a swept row: the buttons share the row's
    width evenly."""
    box = re.search(r'name=%s \[(-?\d+),(-?\d+) (\d+)x(\d+)\]' % list_name, s.dump())
    x, y, w = int(box.group(1)), int(box.group(2)), int(box.group(3))
    s.ok('ui tap %d %d' % (x + w * (2 * element + 1) // (2 * count), y + row * row_height + row_height // 2))


def tap_footer_text(s, *texts):
    """Taps the footer item that shows the first of the texts it has."""
    name, part = current(s.dump())
    footer = re.search(r'Footer \[[^\n]*', part)
    line = footer.group(0) if footer else ''
    for text in texts:
        m = re.search(r'item(\d+)="%s"' % re.escape(text), line)
        if m:
            s.ok('ui footer %s' % m.group(1))
            return
    raise AssertionError('no footer item of %s in %s' % (texts, line))


def unread_badge(s, list_name, name):
    """The unread count the list's row of that name shows (its badge, element
    604), or None; the row must be on screen."""
    texts = s.texts()
    prefix = 'ListView:%s/row:' % list_name
    rows = [t['path'].split(prefix)[1].split('/')[0] for t in texts
            if prefix in t['path'] and t['path'].endswith('/element:501') and t['text'] == name]
    assert rows, 'no row of %s shows %s' % (list_name, name)
    for t in texts:
        if t['path'].endswith('%s%s/element:604' % (prefix, rows[0])):
            return t['text']
    return None


def tap_bubble(s, text):
    """Taps the chat's bubble that shows the text."""
    rows = [t['path'].split('ListView:IDC_CHAT_BUBBLES/row:')[1].split('/')[0] for t in s.texts()
            if 'ListView:IDC_CHAT_BUBBLES/row:' in t['path'] and t['text'] == text]
    assert rows, 'no bubble shows %s' % text
    s.ok('ui choose IDC_CHAT_BUBBLES %s' % rows[-1])


def row_index(dump, list_name, text, missing=None):
    """The index of the first row of the list whose text holds the text."""
    inside = False
    for line in dump.splitlines():
        if 'name=%s ' % list_name in line:
            inside = True
            continue
        if not inside:
            continue
        m = re.match(r'\s*row (\d+) "(.*)"', line)
        if m is None:
            if not line.strip().startswith('row'):
                break
            continue
        if text in m.group(2):
            return int(m.group(1))
    if missing is not None:
        return missing
    raise AssertionError('no row of %s shows %s' % (list_name, text))


if __name__ == '__main__':
    sys.exit(main())
