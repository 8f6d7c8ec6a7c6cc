#!/usr/bin/python3
"""Two devices against one catalogue: two applications, each in a host root
of its own, are started in the same second and sign in to the demo account
together (both sign-in taps given just after one second began, so that
their first signed calls fall into that second). Both are signed in, and
the catalogue saw every nonce once: none of their signed calls was refused
as a repeat.

sonara_two_devices.py LAUNCHER LIBRARY RES
"""

import importlib.machinery
import json
import os
import shutil
import sys
import tempfile
import threading
import time
import urllib.parse
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
demo = importlib.machinery.SourceFileLoader('demo', os.path.join(HERE, 'sonara_demo_session.py')).load_module()
control_session, wait_for = demo.control_session, demo.wait_for


def at_a_second_start():
    """Sleeps until 50 ms into the next whole second of the clock."""
    now = time.time()
    time.sleep(int(now) + 1.05 - now)


def to_sign_in(s):
    """The disclaimer agreed, my page, the sign-in typed but not sent."""
    s.wait('the disclaimer', 'IDC_DISCLAIMER_TEXT')
    s.ok('ui footer 0')                                      # Agree
    wait_for('the featured tab', lambda: s.shows('IDC_TOP_ALBUMS_PANEL') and s.idle())
    s.ok('ui footer 3')                                      # my page
    s.wait('my page', 'IDC_MY_PAGE_MENU')
    s.ok('ui tap IDC_MY_PAGE_SIGN_IN')
    wait_for('the sign-in', lambda: s.shows('IDC_SIGN_IN_LOGIN') and s.idle())
    s.ok('ui type IDC_SIGN_IN_LOGIN ' + demo.USER)
    s.ok('ui type IDC_SIGN_IN_PASSWORD ' + demo.PASSWORD)


def signed_calls(ports):
    """The signed calls the catalogue saw: (path, nonce, timestamp, verified)."""
    with urllib.request.urlopen('http://127.0.0.1:%d/__control/requests' % ports['http'], timeout=10) as reply:
        requests = json.loads(reply.read())
    calls = []
    for r in requests:
        if not (r['path'].startswith('/1.2/oauth/') or r['path'].startswith('/1.2/user/')):
            continue
        fields = dict(urllib.parse.parse_qsl(r['query']))
        fields.update(urllib.parse.parse_qsl(r['body']))
        calls.append((r['path'], fields.get('oauth_nonce'), fields.get('oauth_timestamp'), r.get('verified')))
    return calls


def main():
    launcher, library, res = sys.argv[1:4]
    top = tempfile.mkdtemp(prefix='sonara-two-')
    roots = [os.path.join(top, name) for name in ('first', 'second')]
    sessions = []
    try:
        emulator, ports = demo.prepare(roots[0])
        demo.lay_out(roots[1])
        # Both started within one second.
        at_a_second_start()
        procs = [demo.launch(launcher, library, res, root, ports) for root in roots]
        sessions = [demo.Session(demo.connect(root, proc), None) for root, proc in zip(roots, procs)]
        for s in sessions:
            to_sign_in(s)
        # Both sign-in taps given at once, 50 ms into a second.
        at_a_second_start()
        taps = [threading.Thread(target=s.ok, args=('ui tap 120 495',)) for s in sessions]   # the keypad's sign-in
        for t in taps:
            t.start()
        for t in taps:
            t.join()
        for s in sessions:
            s.wait('my page signed in', 'IDC_MY_PAGE_MENU', demo.USER)
        calls = signed_calls(ports)
        tokens = [c for c in calls if c[0] == '/1.2/oauth/requesttoken']
        assert len(tokens) == 2, 'request-token calls: %s' % tokens
        refused = [c for c in calls if not c[3]]
        assert not refused, 'signed calls refused: %s' % refused
        nonces = [c[1] for c in calls]
        assert len(set(nonces)) == len(nonces), 'a nonce repeated: %s' % calls
        for s, proc in zip(sessions, procs):
            s.ok('app.terminate')
            assert proc.wait(timeout=60) == 0, 'exit code %d' % proc.returncode
        emulator.stdin.close()
        emulator.wait(timeout=30)
        print('sonara two devices: passed (%d signed calls, the request tokens at %s)'
              % (len(calls), ', '.join(c[2] for c in tokens)))
        return 0
    except AssertionError as error:
        print('sonara two devices: %s' % error, file=sys.stderr)
        for s in sessions:
            print(s.last.replace('\\n', '\n'), file=sys.stderr)
        for root in roots:
            control_session.print_log_tail(root)
        return 1
    finally:
        control_session.stop_processes(demo.running)
        if not os.environ.get('SONARA_KEEP'):
            shutil.rmtree(top, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())
