#!/usr/bin/python3
"""The demo started three times in one host root, as tools/run music in a
row would: the first start agrees to the disclaimer, reaches the featured
tab and puts an album into the basket; the second, with a new catalogue
emulator on the same demo folder, reaches the featured tab again with the
basket it kept (instead of a basket the emulator no longer knows) and buys
it; then the account is started afresh as the README says (only
demo-catalogue/state.json removed), and the third start reaches the
featured tab with an empty basket and the account's first purchases only,
and is still up 5 s later.

sonara_demo_restart.py LAUNCHER LIBRARY RES
"""

import importlib.machinery
import os
import shutil
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
demo = importlib.machinery.SourceFileLoader('demo', os.path.join(HERE, 'sonara_demo_session.py')).load_module()
control_session, wait_for = demo.control_session, demo.wait_for
says, sign_in, stop = demo.says, demo.sign_in, demo.stop
RENEWED = 'The store no longer knew your basket'


def featured(s, name, renewed=False):
    """The featured tab with its chart; a kept basket found again, or (renewed)
    a new one in place of the basket the catalogue forgot, with its notice."""
    wait_for('the featured tab', lambda: s.shows('IDC_TOP_ALBUMS_PANEL') and s.idle())
    if renewed:
        wait_for('the notice of the new basket', lambda: says(s, RENEWED))
        # The notice covers the tab for its time: the notice itself must read.
        s.ok('ui png ' + os.path.join(s.out, name + '-notice.png'))
        bad = [f['line'] for f in s.texts(unreadable_only=True) if RENEWED in f['text']]
        assert not bad, 'the notice is not readable: %s' % bad
        wait_for('the notice gone', lambda: not says(s, RENEWED))
    s.settled_shot(name)                                     # the chart's strip has come
    if not renewed:
        assert not says(s, RENEWED), 'the kept basket was refused'


def first(s):
    s.wait('the disclaimer', 'IDC_DISCLAIMER_TEXT')
    s.ok('ui footer 0')                                      # Agree
    featured(s, '1-featured')
    s.open_top_album('Bakery Queue')
    s.ok('ui choose IDC_ALBUM_DETAIL_LIST 1 330')            # the album's basket button
    wait_for('the album in the basket', s.idle)


def second(s):
    featured(s, '2-featured')
    s.ok('ui tap 430 93')                                    # the header's go-to-basket button
    wait_for('the kept basket', lambda: s.shows('IDC_BASKET_LIST', 'Morning Walk') and s.idle())
    s.ok('ui footer 0')                                      # buy all: sign in first
    sign_in(s)
    wait_for('the basket again', lambda: s.shows('IDC_BASKET_LIST') and s.idle())
    s.ok('ui footer 0')                                      # buy all
    for question in ('buy it', 'pay with the card'):
        s.wait('the question: ' + question, 'IDC_POPUP_BUTTON_0 ')
        s.ok('ui tap IDC_POPUP_BUTTON_0')
        wait_for('the answer taken', lambda: 'IDC_POPUP_BUTTON_0 ' not in s.dump())
    wait_for('the purchase complete', lambda: says(s, 'the purchase is complete'))
    s.ok('ui tap IDC_POPUP_BUTTON_1')                        # stay on the basket


def afresh(s, proc):
    """After the account's state was removed: the featured tab, an empty
    basket, only the purchases the demo account starts with, still up 5 s
    later."""
    featured(s, '3-featured', renewed=True)
    s.ok('ui tap 430 93')
    wait_for('the empty basket', lambda: 'IDC_BASKET_LIST' not in s.dump() and 'Basket' in s.last and s.idle())
    s.shot('3-empty-basket')
    s.ok('ui footer back')
    wait_for('the featured tab again', lambda: s.shows('IDC_TOP_ALBUMS_PANEL') and s.idle())
    s.ok('ui footer 3')                                      # my page
    s.wait('my page', 'IDC_MY_PAGE_MENU')
    s.ok('ui tap IDC_MY_PAGE_SIGN_IN')
    sign_in(s)
    s.wait('my page signed in', 'IDC_MY_PAGE_MENU', demo.USER)
    s.ok('ui choose IDC_MY_PAGE_MENU 1')                     # the purchased music
    wait_for('the first purchases', lambda: s.shows('IDC_PURCHASED_LIST', 'Paper Boats') and s.idle())
    assert 'Morning Walk' not in s.last, 'a purchase of the removed state is still listed'
    s.shot('3-purchased')
    time.sleep(5)
    assert proc.poll() is None, 'the application ended with %s' % proc.returncode
    s.ok('ui dump')


def main():
    launcher, library, res = sys.argv[1:4]
    root = tempfile.mkdtemp(prefix='sonara-restart-')
    out = os.path.join(root, 'png')
    os.makedirs(out)
    s = None
    try:
        for step in (first, second):
            emulator, proc, s = demo.start(launcher, library, res, root)
            s.out = out
            step(s)
            stop(s, emulator, proc)
        os.remove(os.path.join(root, 'demo-catalogue', 'state.json'))   # the README's reset
        emulator, proc, s = demo.start(launcher, library, res, root)
        s.out = out
        afresh(s, proc)
        stop(s, emulator, proc)
        print('sonara demo restart: passed')
        return 0
    except AssertionError as error:
        print('sonara demo restart: %s' % error, file=sys.stderr)
        if s is not None:
            print(s.last.replace('\\n', '\n'), file=sys.stderr)
        control_session.print_log_tail(root)
        return 1
    finally:
        control_session.stop_processes(demo.running)
        if not os.environ.get('SONARA_KEEP'):
            shutil.rmtree(root, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())
