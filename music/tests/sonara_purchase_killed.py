#!/usr/bin/python3
"""A purchase whose answer never came, and the application killed (kill -9)
before it learnt the outcome: the next start must not offer again what may
have been bought without saying so.

Against the demo catalogue, in a root of its own for each case: the basket
holds the album "Morning Walk" and one of its tracks; Buy now on the album's
row goes out and the catalogue sells it (and keeps it in the basket) while
it holds the answer; then the application is killed, during the wait or
after Back on it (the stopped-waiting box answered by the back key). The
next start in the same root finds the purchase written down; its basket
screen asks the locker and the basket before it offers them (not signed
in, it cannot: it says the purchase may have gone through and keeps it for
the next check; after the purchased music was opened first too), takes the
album out and says so; buying the basket then buys the track alone. The
catalogue sees one purchase of the album.

sonara_purchase_killed.py LAUNCHER LIBRARY RES
"""

import importlib.machinery
import json
import os
import shutil
import signal
import sys
import tempfile
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
demo = importlib.machinery.SourceFileLoader('demo', os.path.join(HERE, 'sonara_demo_session.py')).load_module()
control_session, wait_for, says = demo.control_session, demo.wait_for, demo.says
ITEM, BASKET = '/1.2/user/purchase/item', '/1.2/user/purchase/basket'
STOPPED = 'You stopped waiting before the store answered.'
MAY_HAVE = 'The answer to the purchase was lost: it may have gone through.'
MARKS = os.path.join('Home', 'changes-in-doubt.xml')


class Catalogue:
    """The demo catalogue emulator's control calls."""

    def __init__(self, ports):
        self.base = 'http://127.0.0.1:%d/__control/' % ports['http']

    def behave(self, **behaviour):
        body = json.dumps(behaviour).encode()
        urllib.request.urlopen(urllib.request.Request(self.base + 'behave', data=body), timeout=10).read()

    def requests(self, path):
        with urllib.request.urlopen(self.base + 'requests', timeout=10) as reply:
            return [r for r in json.loads(reply.read()) if r.get('path') == path]

    def acted(self, path):
        """The calls of the path carried out: answered, or their answer kept back."""
        return [r for r in self.requests(path) if r.get('answer') is not None]


def popup_answer(s, button, what):
    s.wait(what, 'IDC_POPUP_BUTTON_%d ' % button)
    s.ok('ui tap IDC_POPUP_BUTTON_%d' % button)


def fill_and_buy_now(s, catalogue):
    """A first start: the album and one of its tracks in the basket, signed
    in, Buy now of the album sent and held after the catalogue sold it."""
    s.wait('the disclaimer', 'IDC_DISCLAIMER_TEXT')
    s.ok('ui footer 0')                                      # Agree
    wait_for('the featured tab', lambda: s.shows('IDC_TOP_ALBUMS_PANEL') and s.idle())
    s.open_top_album('Bakery Queue')
    s.ok('ui choose IDC_ALBUM_DETAIL_LIST 3 420')            # a track's basket button
    wait_for('the track in the basket', s.idle)
    s.ok('ui choose IDC_ALBUM_DETAIL_LIST 1 330')            # the album's
    wait_for('the album in the basket', s.idle)
    s.ok('ui tap 430 93')                                    # the header's basket button
    wait_for('the basket', lambda: s.shows('IDC_BASKET_LIST', 'Morning Walk | Mira Solen | ') and s.idle())
    s.ok('ui footer 0')                                      # buy all: sign in first
    demo.sign_in(s)
    wait_for('the basket again', lambda: s.shows('IDC_BASKET_LIST') and s.idle())
    catalogue.behave(path=ITEM, mode='hold', seconds=120)
    s.ok('ui sweep IDC_BASKET_LIST 1')                       # the album's row
    s.ok('ui tap 120 237')                                   # its Buy now
    popup_answer(s, 0, 'buy it now?')
    popup_answer(s, 0, 'pay with the card?')
    wait_for('the purchase made and held', lambda: catalogue.acted(ITEM))


def basket_checked(s, catalogue):
    """The basket screen of a later start, signed in: the album taken out,
    said so, the track kept; the basket bought: the track alone."""
    wait_for('the check and its message', lambda: says(s, MAY_HAVE) and 'IDC_POPUP_BUTTON_1 ' in s.dump())
    s.shot('basket-checked')
    popup_answer(s, 1, 'the message of the check')          # Cancel: the basket stays
    wait_for('the basket checked', lambda: s.shows('IDC_BASKET_LIST', '"Tracks"') and s.idle())
    assert 'Morning Walk | Mira Solen | ' not in s.last, 'the album is offered again:\n' + s.last
    assert len([r for r in catalogue.requests('/1.2/basket/removeitem')]) == 1, 'the album not taken out once'
    s.ok('ui footer 0')                                      # buy all
    popup_answer(s, 0, 'buy it now?')
    popup_answer(s, 0, 'pay with the card?')
    wait_for('the purchase complete', lambda: says(s, 'the purchase is complete'))
    popup_answer(s, 1, 'the purchase complete')              # stay
    assert len(catalogue.requests(ITEM)) == 1, 'the album was bought %d times' % len(catalogue.requests(ITEM))
    assert len(catalogue.requests(BASKET)) == 1, 'the basket bought %d times' % len(catalogue.requests(BASKET))


def killed_during_the_wait(s, proc, root):
    os.kill(proc.pid, signal.SIGKILL)
    proc.wait(timeout=30)


def killed_after_back(s, proc, root):
    s.ok('ui back')
    wait_for('the stopped-waiting box', lambda: says(s, STOPPED))
    s.ok('ui back')                                          # the box's OK: the album page
    wait_for('the album page', lambda: s.shows('IDC_ALBUM_DETAIL_LIST') and s.idle())
    os.kill(proc.pid, signal.SIGKILL)
    proc.wait(timeout=30)


def next_start_basket_first(s, catalogue):
    """Not signed in, the basket cannot be checked: it says the purchase may
    have gone through; Buy all signs in, and the basket checks then."""
    s.ok('ui tap 430 93')
    wait_for('the unchecked message', lambda: says(s, MAY_HAVE) and 'IDC_POPUP_BUTTON_1 ' in s.dump())
    popup_answer(s, 1, 'the unchecked message')
    wait_for('the basket', lambda: s.shows('IDC_BASKET_LIST') and s.idle())
    s.ok('ui footer 0')                                      # buy all: the sign-in, then the basket anew
    demo.sign_in(s)
    basket_checked(s, catalogue)


def next_start_purchased_first(s, catalogue):
    """The purchased music first (it lists the album), then the basket."""
    s.ok('ui footer 3')                                      # my page
    s.wait('my page', 'IDC_MY_PAGE_MENU')
    s.ok('ui tap IDC_MY_PAGE_SIGN_IN')
    demo.sign_in(s)
    s.wait('my page signed in', 'IDC_MY_PAGE_MENU', demo.USER)
    s.ok('ui choose IDC_MY_PAGE_MENU 1')                     # the purchased music
    wait_for('the album bought', lambda: s.shows('IDC_PURCHASED_LIST', 'Morning Walk', 'Paper Boats') and s.idle())
    s.ok('ui footer back')
    s.wait('my page again', 'IDC_MY_PAGE_MENU')
    s.ok('ui choose IDC_MY_PAGE_MENU 0')                     # the basket
    basket_checked(s, catalogue)


CASES = (('killed during the wait', killed_during_the_wait, next_start_basket_first, 'sent'),
         ('killed after Back', killed_after_back, next_start_purchased_first, 'unknown'))


def run(launcher, library, res, root, case):
    name, kill, next_start, state = case
    emulator, ports = demo.prepare(root)
    catalogue = Catalogue(ports)
    proc = demo.launch(launcher, library, res, root, ports)
    s = demo.Session(demo.connect(root, proc), os.path.join(root, 'png'))
    os.makedirs(s.out)
    try:
        fill_and_buy_now(s, catalogue)
        kill(s, proc, root)
        with open(os.path.join(root, MARKS), encoding='utf-8') as f:
            marks = f.read()
        assert 'release="1002" track="" state="%s"' % state in marks, 'the purchase not written down:\n' + marks
        catalogue.behave(path=ITEM)
        proc = demo.launch(launcher, library, res, root, ports)
        s.channel = demo.connect(root, proc)
        wait_for('the featured tab', lambda: s.shows('IDC_TOP_ALBUMS_PANEL') and s.idle())
        next_start(s, catalogue)
        assert not os.path.exists(os.path.join(root, MARKS)), 'a purchase is left in doubt'
        demo.stop(s, emulator, proc)
    except AssertionError as error:
        raise AssertionError('%s: %s\n%s' % (name, error, s.last.replace('\\n', '\n')))


def main():
    launcher, library, res = sys.argv[1:4]
    for case in CASES:
        root = tempfile.mkdtemp(prefix='sonara-killed-')
        try:
            run(launcher, library, res, root, case)
        except AssertionError as error:
            print('sonara purchase killed: %s' % error, file=sys.stderr)
            control_session.print_log_tail(root)
            return 1
        finally:
            control_session.stop_processes(demo.running)
            del demo.running[:]
            if not os.environ.get('SONARA_KEEP'):
                shutil.rmtree(root, ignore_errors=True)
    print('sonara purchase killed: passed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
