#!/usr/bin/python3
"""A scripted session against the live demo that `tools/run messenger`
starts, over its control channel, each screen written as a PNG: the terms,
the registration with the phone number and the SMS check, the name, the
buddies that the first sync brings (with their pictures), a buddy's
profile, adding a buddy by number, a new group, a chat with a demo user who
reads and answers (through the fault proxy, which then silences the link:
the next text fails within its reply time, and Send again and the text
after it go on a new link), a photo from the phone's gallery sent and
answered, and the own page: its status edited, its picture changed from
the gallery (cropped by the demo's picture editor).

parlo_demo_session.py [ROOT] [OUTDIR]
parlo_demo_session.py --start BUILD OUTDIR

ROOT is the demo's host root (default ${QEL_HOME:-~/.qel}/messenger); the
PNGs go to OUTDIR (default ROOT/session-png). Start the demo on a fresh
root first, e.g.
    tools/run messenger &        # or QEL_RUN_BUILD=build/dev tools/run messenger &
    messenger/testing/parlo_demo_session.py
The application keeps running afterwards. With --start the session starts
its own demo from the build folder BUILD (tools/run with QEL_RUN_BUILD) in
a fresh host root, ends the application as a user does, runs tools/run a
second time on the same root and checks that the registered user comes
back to the buddies tab without an error box, his start's calls answered
by the new emulator, and that Ada's answers to two texts come as new
messages, those of the first run kept as they were (sqlcipher); then it
stops the demo, as the test does.
"""

import hashlib
import hmac
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import traceback
import urllib.request

TREE = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..')
sys.path.insert(0, os.path.join(TREE, 'testing', 'support', 'python'))
sys.path.insert(0, os.path.join(TREE, 'testing', 'peers', 'fault-proxy'))
import control_session  # noqa: E402
import fault_proxy  # noqa: E402

DEADLINE = int(os.environ.get('PARLO_DEADLINE', '120'))   # sanitizer builds are slow on a loaded machine


def wait_for(what, check):
    return control_session.wait_for(what, check, DEADLINE, 0.2)


class Session(control_session.Session):
    """Waits look at the current form and what stands above it; the texts
    of every picture taken are checked readable, the findings kept in
    unreadable."""

    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self.unreadable = []

    def current(self):
        """The dump from the current form on (popups included)."""
        text = self.dump()
        at = text.find(' current ')
        return text[text.rfind('\n', 0, at) + 1:] if at >= 0 else text

    def shows(self, text):
        return text in self.current()

    def menu(self, label):
        """Taps the item of the open context menu that has the label."""
        line = wait_for('the menu', lambda: re.search(r'ContextMenu .*\[(\d+),(\d+) (\d+)x(\d+)\](.*)', self.dump()))
        x, y, w, h = (int(v) for v in line.groups()[:4])
        items = re.findall(r'item\d+="([^"]*)"', line.group(5))
        index = items.index(label)
        self.ok('ui tap %d %d' % (x + w // 2, y + h * (2 * index + 1) // (2 * len(items))))

    def header_right(self):
        self.ok('ui tap 430 93')

    def shot(self, name):
        """The PNG of the screen, whose texts must all be readable."""
        super().shot(name)
        self.readable(name)

    def settled_shot(self, name):
        super().settled_shot(name)
        self.readable(name)

    def readable(self, name):
        bad = [f for f in self.texts(unreadable_only=True)
               if not control_session.is_expected_finding(f, name, self.findings)]
        if bad:
            self.unreadable.append('%s:\n  %s' % (name, '\n  '.join(f['line'] for f in bad)))


def register(s):
    s.wait('the terms', 'Welcome to Parlo')
    s.shot('00-terms')
    s.ok('ui footer 0')                                      # Agree
    s.wait('the registration', 'IDC_NUMBER')
    s.ok('ui tap IDC_NUMBER')
    s.wait('the number field', 'IDC_PHONENUMBER')
    s.ok('ui type IDC_PHONENUMBER 5555550100')               # the host's own number
    s.ok('ui footer 0')                                      # Done
    s.wait('the number shown', '"5555550100"')
    s.shot('01-registration')
    s.ok('ui footer 1')                                      # Done: verify
    s.wait('the SMS question', 'Send SMS')
    s.shot('02-verify')
    s.ok('ui tap "Send SMS"')
    s.wait('the verified number', 'Congratulations!')
    s.shot('03-verified')
    s.ok('ui tap Start')
    s.wait('the name form', 'IDC_NAME')
    s.ok('ui type IDC_NAME "Sam Demo"')
    s.ok('ui action IDC_NAME')


def chat_proxy(s, root):
    """The fault proxy (in this process) before the demo's primary chat
    server, which the application reaches through it from now on."""
    with open(os.path.join(root, 'chat-ports')) as ports:
        port = json.load(ports)['port']
    proxy = fault_proxy.FaultProxy(('127.0.0.1', port)).start()
    s.ok('net map chat.parlo.example 5222 %d' % proxy.port)
    return proxy


def row_of(s, text):
    """The room's row that shows the text, and what the row shows."""
    found = re.search(r'row (\d+) "(%s[^"]*)"' % re.escape(text), s.current())
    return (int(found.group(1)), found.group(2)) if found else (None, '')


def silent_link(s, proxy, root):
    """The link goes silent (the proxy passes nothing more on it): the next
    text fails within its reply time, then Send again and a later text go
    on a new link, each delivered once and answered."""
    proxy.mode('silent existing' if proxy.stats()['open'] else 'silent')
    s.ok('ui type Input "Are you still there?"')
    s.ok('ui tap SendButton')
    s.wait_for('the text failed on the silent link', lambda: row_of(s, 'Are you still there?')[1].endswith('(!)'))
    s.shot('11-chat-silent-link')
    proxy.mode('pass')
    row, _ = row_of(s, 'Are you still there?')
    s.ok('ui choose List %d 7483' % row)                # its retry mark: the failed row's menu
    s.wait('the failed row menu', 'IDC_FAILED_MENU')
    s.ok('ui choose IDC_FAILED_MENU 0')                 # Send again (the row, beside its text)
    s.wait_for('the text sent again', lambda: row_of(s, 'Are you still there?')[1] != '' and
               not row_of(s, 'Are you still there?')[1].endswith('(!)'))
    s.ok('ui type Input "Back on the train now"')
    s.ok('ui tap SendButton')
    s.wait_for('the later text sent', lambda: row_of(s, 'Back on the train now')[1] != '' and
               not row_of(s, 'Back on the train now')[1].endswith('(!)'))
    with open(os.path.join(root, 'chat-records.jsonl')) as records:
        texts = [json.loads(line).get('message', {}).get('chatmsg') for line in records]
    for text in ('Are you still there?', 'Back on the train now'):
        if texts.count(text) != 1:
            raise AssertionError('%r reached the chat server %d times' % (text, texts.count(text)))
    if proxy.stats()['connections_total'] < 2:
        raise AssertionError('no new link after the silent one: %s' % proxy.stats())


def chat_messages(root, kind):
    """What the chat server got of a kind (2 and 4: a room's first message
    and the later ones), in order."""
    with open(os.path.join(root, 'chat-records.jsonl')) as records:
        lines = [json.loads(line) for line in records]
    return [r.get('message', {}) for r in lines if r.get('type') in kind]


def photo(s, root):
    """A photo from the phone's gallery (tools/run gives it one): uploaded
    to the file server, sent in the room once and answered by Ada."""
    before = len([m for m in chat_messages(root, (2, 4)) if m.get('msgtype', 0) != 0])
    s.ok('ui tap 40 93')                                 # the room's more menu
    s.menu('Insert')
    s.wait('the insert menu', 'IDC_INSERT_MENU')
    s.ok('ui choose IDC_INSERT_MENU 0')                  # Image: the gallery's photo
    s.wait("Ada's word on the photo", 'Thanks, that came through.')
    s.settled_shot('11-chat-photo')
    sent = [m for m in chat_messages(root, (2, 4)) if m.get('msgtype', 0) != 0]
    if len(sent) != before + 1 or not sent[-1].get('chatmsg', '').startswith('image\n'):
        raise AssertionError('the photo reached the chat server %d times: %s' % (len(sent) - before, sent[before:]))


def own_picture(s, root):
    """The own picture from the phone's gallery: picked, cropped by the
    demo's stand-in of the picture editor, uploaded and kept."""
    kept = os.path.join(root, 'Home', 'MypageImage', 'MyCropImage.jpg')
    s.ok('ui choose IDC_MYPAGE_LIST 1 2001')                # the own picture
    s.wait('the own picture', 'name=PREVIEW')
    s.ok('ui footer 0')                                      # Change picture
    s.wait('its choices', 'IDC_PREVIEW_OPTIONS')
    s.shot('16-own-picture-choices')
    s.ok('ui choose IDC_PREVIEW_OPTIONS 1')                 # from the gallery
    s.wait('the picture kept', 'Profile updated.')
    s.wait('my page with the picture', 'name=MYPAGE')
    s.settled_shot('17-my-page-picture')
    if not os.path.exists(kept):
        raise AssertionError('the cropped picture is not kept at %s' % kept)


def store_key(root):
    """The store's per-install key, derived as the platform's key store does
    from its master in the host root (HMAC-SHA-256 over "qel-keystore:" and
    the alias, 16 bytes): asked of the key store's host side, not of the
    application."""
    with open(os.path.join(root, '.keystore'), 'rb') as f:
        content = f.read()
    if len(content) != 72 or content[:8] != b'QELKEYS1':
        raise AssertionError('the key store holds no master')
    return hmac.new(content[8:40], b'qel-keystore:messenger.store', hashlib.sha256).digest()[:16]


def received(root):
    """The messages the application stored from others, "id|text" each in
    order, read from outside with sqlcipher under the store's key (the
    SHA-256 of its bytes, as the platform keys a file)."""
    key = hashlib.sha256(store_key(root)).hexdigest()
    sql = ('.timeout 10000\nPRAGMA key="x\'%s\'";\n'
           "SELECT msgID || '|' || message FROM CHAT_MESSAGE WHERE buddyNO != 0 AND msgType = 'T' "
           'ORDER BY chatMsgNO;\n' % key)
    run = subprocess.run(['sqlcipher', os.path.join(root, 'Home', 'qmr.db')], input=sql, capture_output=True,
                         text=True)
    if run.returncode != 0:
        raise AssertionError('sqlcipher could not read the store: %s' % run.stderr.strip())
    return [line for line in run.stdout.splitlines() if '|' in line]


def saved_status(current):
    return 'name=MYPAGE' in current.split('\n', 1)[0] and 'Trying out Parlo' in current and 'Popup' not in current


def start_demo(build, home=None, log_name='run.log'):
    """tools/run messenger from the build folder in a host root (a fresh one
    unless home is given): the process (its own group, with the emulators)
    and the folder of the application's root."""
    home = home or tempfile.mkdtemp(prefix='parlo-demo-')
    env = dict(os.environ, QEL_HOME=home, QEL_RUN_BUILD=os.path.abspath(build))
    log = open(os.path.join(home, log_name), 'w')
    demo = subprocess.Popen([os.path.join(TREE, 'tools', 'run'), 'messenger'], cwd=TREE, env=env,
                            stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
    return demo, home


def emulator_paths(log_path):
    """The paths the REST emulator that tools/run reported in its log has
    been asked for since the last look."""
    with open(log_path, encoding='utf-8', errors='replace') as log:
        found = re.search(r'messenger REST emulator at (http://\S+)', log.read())
    if not found:
        return None
    with urllib.request.urlopen(found.group(1) + '/__control/requests', timeout=10) as reply:
        return [r.get('path', '') for r in json.load(reply)]


def restart(demo, build, home, root, out):
    """The application ended from its control channel, tools/run again on
    the same root: the buddies tab without a box, the start's calls at the
    emulator. The new demo process."""
    s = Session(root, out, DEADLINE)
    try:
        s.ok('app.terminate')
        try:
            demo.wait(60)
        except subprocess.TimeoutExpired:
            raise AssertionError('tools/run did not end with the application')
        ready = os.path.join(root, 'demo-ready')
        if os.path.exists(ready):
            os.remove(ready)   # the first run's: the second touches its own
        demo, _ = start_demo(build, home, 'run-again.log')
        wait_for('the demo to be set up again', lambda: os.path.exists(ready))
        s = Session(root, out, DEADLINE)
        s.wait('the buddies tab after the restart', 'name=BUDDY')
        paths = []

        def start_calls():
            paths.extend(emulator_paths(os.path.join(home, 'run-again.log')) or [])
            return '/v2/version' in paths
        wait_for("the start's calls at the emulator", start_calls)
        s.wait('the buddies after the restart', 'Ada Lindqvist')
        s.settled_shot('16-restarted')
        if 'MessageBox' in s.current():
            raise AssertionError('a message box over the buddies tab after the restart')
        # Ada answers on the new run as a new row; her earlier answers keep
        # their texts (a new run's chat server once gave her answers the
        # ids of the first run's, and the stored ones took the new texts).
        earlier = received(root)
        s.ok('ui choose IDC_BUDDY_LIST "Ada Lindqvist"')
        s.wait('the chat room after the restart', 'name=CHATTING')
        for number, text in enumerate(('Back after a restart', 'And a second text'), 1):
            s.ok('ui type Input "%s"' % text)
            s.ok('ui tap SendButton')
            wait_for("Ada's answer %d after the restart" % number,
                     lambda: len(received(root)) >= len(earlier) + number)
        s.settled_shot('17-restarted-chat')
        now = received(root)
        if now[:len(earlier)] != earlier:
            raise AssertionError("the stored answers changed after the restart: %s, now %s" % (earlier, now))
        if s.unreadable:
            raise AssertionError('unreadable texts after the restart:\n%s' % '\n'.join(s.unreadable))
        print('parlo demo session: the second start asked the emulator for %s' % ' '.join(paths))
        return demo, 0
    except AssertionError as error:
        print('parlo demo session: %s' % error, file=sys.stderr)
        print(s.last, file=sys.stderr)
        return demo, 1
    except Exception:   # the second demo is stopped all the same
        traceback.print_exc()
        return demo, 1


def stop_demo(demo, home):
    try:
        os.killpg(demo.pid, signal.SIGTERM)
        demo.wait(20)
    except (ProcessLookupError, subprocess.TimeoutExpired):
        try:
            os.killpg(demo.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    shutil.rmtree(home, ignore_errors=True)


def main():
    demo = None
    if sys.argv[1:2] == ['--start'] and len(sys.argv) == 4:
        demo, home = start_demo(sys.argv[2])
        root, out = os.path.join(home, 'messenger'), sys.argv[3]
    else:
        home = os.environ.get('QEL_HOME') or os.path.join(os.path.expanduser('~'), '.qel')
        root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(home, 'messenger')
        out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, 'session-png')
    os.makedirs(out, exist_ok=True)
    try:
        code = run_session(root, out)
        if code == 0 and demo:
            demo, code = restart(demo, sys.argv[2], home, root, out)
        return code
    finally:
        if demo:
            stop_demo(demo, home)


def run_session(root, out):
    # tools/run has mapped the servers and filled the address book.
    wait_for('the demo to be set up', lambda: os.path.exists(os.path.join(root, 'demo-ready')))
    s = Session(root, out, DEADLINE)
    proxy = None
    try:
        wait_for('a screen', lambda: 'current' in s.dump())
        if 'Welcome to Parlo' in s.current():
            register(s)
        s.wait('the buddies tab', 'name=BUDDY')
        s.wait('the synced buddies', 'Ada Lindqvist')
        s.settled_shot('04-buddies')
        # A buddy's picture opens the profile.
        s.ok('ui choose IDC_BUDDY_LIST 1 617')
        s.wait("Ada's profile", 'name=PROFILE')
        s.wait('the birthday', 'Birthday | ')
        s.shot('05-profile')
        s.ok('ui footer back')
        s.wait('the buddies tab again', 'name=BUDDY')
        # Adding a buddy by number: the demo server answers with Greta.
        s.header_right()
        s.wait('the more menu', 'IDC_MORE_MENU')
        s.shot('06-more-menu')
        s.menu('Add buddy')
        s.wait('the add-buddy form', 'BuddiesAddBuddy')
        s.ok('ui type IDC_NUMBER 5555550117')
        s.ok('ui footer 0')                                  # Add
        s.wait('the confirmation', 'MessageBox')
        s.shot('07-buddy-added')
        s.ok('ui answer OK')
        s.wait('Greta among the buddies', 'Greta Nilsen')
        s.settled_shot('08-buddies-with-greta')
        # A new group with two members.
        s.header_right()
        s.menu('Edit group')
        s.wait('the group list', 'BuddiesEditGroup')
        s.ok('ui footer 0')                                  # Create
        s.wait('the group name', 'IDC_GROUP_NAME')
        s.ok('ui type IDC_GROUP_NAME "Book club"')
        s.ok('ui footer 0')                                  # Save
        s.wait('the new group', 'Book club | (0)')
        s.shot('09-groups')
        s.ok('ui choose IDC_GROUP_LIST "Book club"')
        s.wait('the empty group', 'BuddiesEachGroup')
        s.ok('ui footer 0')                                  # Add buddy
        s.wait('the buddy picker', 'BUDDY_SELECT')
        s.ok('ui choose IDC_BUDDY_LIST "Bram Okafor"')
        s.ok('ui choose IDC_BUDDY_LIST "Esme Tanaka"')
        s.wait('two ticked', '2 buddies selected')
        s.ok('ui footer 0')                                  # Add
        s.wait('the members', 'Esme Tanaka')
        s.settled_shot('10-group-members')
        s.ok('ui footer back')
        s.wait('the group list again', 'Book club | (2)')
        s.ok('ui footer back')
        s.wait('the buddies tab after the groups', 'name=BUDDY')
        # A chat with Ada: she reads the text and answers.
        proxy = chat_proxy(s, root)
        s.ok('ui choose IDC_BUDDY_LIST "Ada Lindqvist"')
        s.wait('the chat room', 'name=CHATTING')
        s.ok('ui type Input "Hello Ada, are you on the train?"')
        # Typing: the text and Send stand above the keypad.
        s.wait('the typed text', '"Hello Ada, are you on the train?"')
        s.shot('11-chat-typing')
        typing = s.texts()
        assert not [f for f in typing if f['by'] == 'keypad'], 'covered by the keypad: %s' % typing
        assert any(f['text'] == 'Hello Ada, are you on the train?' and f['readable'] for f in typing), typing
        s.ok('ui tap SendButton')
        s.wait("Ada's answer", 'row 2 "Ada Lindqvist')
        s.settled_shot('11-chat')
        silent_link(s, proxy, root)
        photo(s, root)
        s.header_right()                                     # back: the chats tab
        s.wait('the chats tab', 'name=CHAT ')
        s.shot('12-chats')
        # The own page: the status message edited.
        s.ok('ui footer 2')
        s.wait('my page', 'name=MYPAGE')
        s.shot('13-my-page')
        s.ok('ui choose IDC_MYPAGE_LIST 1 2018')
        s.wait('the status editor', 'SettingInputEditForm')
        s.ok('ui type IDC_EDIT "Trying out Parlo"')
        s.shot('14-status-edit')                             # Save and Cancel above the keypad
        s.ok('ui tap IDC_KEYPAD_0')                          # Save
        # Saved: my page again with the new status, its notice gone.
        s.wait_for('the saved status on my page', lambda: saved_status(s.current()))
        s.shot('15-my-page-status')
        own_picture(s, root)
        if s.unreadable:
            raise AssertionError('unreadable texts on %d screens:\n%s' % (len(s.unreadable), '\n'.join(s.unreadable)))
        print('parlo demo session: passed (%s)' % out)
        return 0
    except AssertionError as error:
        print('parlo demo session: %s' % error, file=sys.stderr)
        print(s.last, file=sys.stderr)
        return 1
    finally:
        if proxy:
            proxy.close()


if __name__ == '__main__':
    sys.exit(main())
