#!/usr/bin/python3
"""Signed calls whose link dies after the catalogue acted, from outside: the
account host is reached through the fault proxy, which ends the
application's TLS and speaks TLS to the catalogue itself (so the catalogue
checks every signature as the application made it, over the scheme and host
it signed). Each signed call in turn is reset once the catalogue answered
it, before any byte of the answer reaches the application: the request
token, its authorisation, the access token, the locker, the card list and
the purchase of the basket. The authorisation and the access token come on
a kept-alive link, where the HTTP layer below the application would send
the same bytes again if it were let. Each read is sent once more, signed
afresh, and the user is signed in or the list is shown; the purchase is sent
once and the application says that its outcome is not known, then shows
what was bought. The catalogue saw every nonce once and refused no call.

sonara_signed_links.py LAUNCHER LIBRARY RES
"""

import importlib.machinery
import json
import os
import shutil
import sys
import tempfile
import urllib.parse
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
demo = importlib.machinery.SourceFileLoader('demo', os.path.join(HERE, 'sonara_demo_session.py')).load_module()
sys.path.insert(0, os.path.join(demo.TREE, 'testing', 'peers', 'fault-proxy'))
import fault_proxy  # noqa: E402
control_session, wait_for = demo.control_session, demo.wait_for

SIGNED = ('/1.2/oauth/', '/1.2/user/')


def requests(ports):
    with urllib.request.urlopen('http://127.0.0.1:%d/__control/requests' % ports['http'], timeout=10) as reply:
        return json.loads(reply.read())


def signed_calls(ports):
    """The signed calls the catalogue saw: (path, nonce, link place, verified)."""
    calls = []
    for r in requests(ports):
        if not r['path'].startswith(SIGNED):
            continue
        fields = dict(urllib.parse.parse_qsl(r['query']))
        fields.update(urllib.parse.parse_qsl(r['body']))
        calls.append((r['path'], fields.get('oauth_nonce'), r.get('link'), r.get('verified')))
    return calls


class Links:
    """The application, the catalogue and the proxy on the account host."""

    def __init__(self, s, ports, proxy):
        self.s, self.ports, self.proxy = s, ports, proxy

    def die_after(self, path):
        """The next call of path: carried out by the catalogue, its link reset
        before the answer. The calls of path so far."""
        self.proxy.match_bytes(('GET %s?' % path).encode())
        self.proxy.next(1, 'reset')
        return len([c for c in signed_calls(self.ports) if c[0] == path])

    def calls_since(self, path, before):
        return [c for c in signed_calls(self.ports) if c[0] == path][before:]

    def my_page(self):
        self.s.ok('ui footer 3')
        wait_for('my page', lambda: self.s.shows('IDC_MY_PAGE_MENU') and self.s.idle())

    def sign_in(self):
        self.my_page()
        self.s.ok('ui tap IDC_MY_PAGE_SIGN_IN')
        demo.sign_in(self.s)
        wait_for('signed in', lambda: self.s.shows('IDC_MY_PAGE_EMAIL', demo.USER) and self.s.idle())

    def sign_out(self):
        self.my_page()
        self.s.ok('ui tap IDC_MY_PAGE_SIGN_OUT')
        wait_for('signed out', lambda: self.s.shows('IDC_MY_PAGE_SIGN_IN') and self.s.idle())

    def open_menu(self, row, what, text):
        self.my_page()
        self.s.ok('ui choose IDC_MY_PAGE_MENU %d' % row)
        wait_for(what, lambda: demo.says(self.s, text) and self.s.idle())
        self.s.ok('ui back')


def check_read_again(links, path, before, reused):
    calls = links.calls_since(path, before)
    assert len(calls) == 2, '%s: the call and once more signed afresh: %s' % (path, calls)
    assert calls[0][1] != calls[1][1], '%s sent again with its nonce: %s' % (path, calls)
    if reused:
        assert calls[0][2] > 1, '%s: the first came on a kept-alive link: %s' % (path, calls)


def buy_the_basket(links, s):
    """An album into the basket and bought with the account's card, its
    purchase's link reset after the catalogue sold it."""
    s.ok('ui footer 0')
    wait_for('the featured tab', lambda: s.shows('IDC_TOP_ALBUMS_PANEL') and s.idle())
    s.open_top_album()
    s.ok('ui choose IDC_ALBUM_DETAIL_LIST 1 330')            # the album into the basket
    wait_for('the album in the basket', lambda: s.idle())
    s.ok('ui tap 430 93')                                    # the header's basket button
    wait_for('the basket', lambda: s.shows('IDC_BASKET_LIST', 'Morning Walk') and s.idle())
    before = links.die_after('/1.2/user/purchase/basket')
    s.ok('ui footer 0')                                      # buy all
    s.ok('ui tap IDC_POPUP_BUTTON_0')                        # yes
    s.ok('ui tap IDC_POPUP_BUTTON_0')                        # the account's card
    wait_for('the purchase in doubt', lambda: demo.says(s, 'it may have gone through'))
    calls = links.calls_since('/1.2/user/purchase/basket', before)
    assert len(calls) == 1, 'a purchase is sent once: %s' % calls
    s.ok('ui tap IDC_POPUP_BUTTON_0')                        # open the purchased music
    wait_for('what was bought', lambda: demo.says(s, 'Morning Walk') and demo.says(s, 'Paper Boats') and s.idle())
    assert not demo.says(s, 'Loading albums'), s.last


def main():
    launcher, library, res = sys.argv[1:4]
    root = tempfile.mkdtemp(prefix='sonara-links-')
    proxy = None
    s = None
    try:
        emulator, ports = demo.prepare(root)
        key = os.path.join(os.path.dirname(ports['ca']), 'ca.key')
        proxy = fault_proxy.FaultProxy(('127.0.0.1', ports['https']), http=True, tls=(ports['ca'], key),
                                       target_tls=ports['ca']).start()
        proc = demo.launch(launcher, library, res, root, dict(ports, https=proxy.port))
        s = demo.Session(demo.connect(root, proc), None)
        links = Links(s, ports, proxy)
        s.wait('the disclaimer', 'IDC_DISCLAIMER_TEXT')
        s.ok('ui footer 0')                                  # agree
        wait_for('the featured tab', lambda: s.shows('IDC_TOP_ALBUMS_PANEL') and s.idle())
        # The sign-in's three calls, each in turn.
        for path, reused in (('/1.2/oauth/requesttoken', False), ('/1.2/oauth/requestToken/authorise', True),
                             ('/1.2/oauth/accesstoken', True)):
            before = links.die_after(path)
            links.sign_in()
            check_read_again(links, path, before, reused)
            links.sign_out()
        links.sign_in()
        before = links.die_after('/1.2/user/locker')
        links.open_menu(1, 'the purchased music', 'Paper Boats')
        check_read_again(links, '/1.2/user/locker', before, False)
        before = links.die_after('/1.2/user/payment/card')
        links.open_menu(2, 'the payment cards', 'Visa(1111)')
        check_read_again(links, '/1.2/user/payment/card', before, False)
        buy_the_basket(links, s)
        calls = signed_calls(ports)
        refused = [c for c in calls if not c[3]]
        assert not refused, 'signed calls refused: %s' % refused
        nonces = [c[1] for c in calls]
        assert len(set(nonces)) == len(nonces), 'a nonce repeated: %s' % calls
        resets = proxy.stats()['requests'].get('reset', 0)
        assert resets == 6, 'links reset: %d' % resets
        demo.stop(s, emulator, proc)
        print('sonara signed links: passed (%d signed calls, %d links reset after the catalogue acted)'
              % (len(calls), resets))
        return 0
    except AssertionError as error:
        print('sonara signed links: %s' % error, file=sys.stderr)
        try:
            for r in requests(ports)[-12:]:
                print('  %s %s %s' % (r['method'], r['path'], r.get('answer')), file=sys.stderr)
        except (OSError, NameError):
            pass
        if s is not None:
            try:
                print('\n'.join(f['line'] for f in s.texts()), file=sys.stderr)
            except (AssertionError, OSError):
                print(s.last.replace('\\n', '\n'), file=sys.stderr)
        control_session.print_log_tail(root)
        return 1
    finally:
        if proxy is not None:
            proxy.close()
        control_session.stop_processes(demo.running)
        if not os.environ.get('SONARA_KEEP'):
            shutil.rmtree(root, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())
