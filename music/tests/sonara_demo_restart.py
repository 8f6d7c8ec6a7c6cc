#!/usr/bin/python3
"""The demo started twice in one host root, as two tools/run music in a row
would: the first start agrees to the disclaimer, reaches the featured tab
and puts an album into the basket; the second, with a new catalogue
emulator on the same demo folder, reaches the featured tab again with the
basket it kept (instead of a basket the emulator no longer knows, which
closes the application).

sonara_demo_restart.py LAUNCHER LIBRARY RES
"""

import importlib.machinery
import os
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
demo = importlib.machinery.SourceFileLoader('demo', os.path.join(HERE, 'sonara_demo_session.py')).load_module()
control_session, wait_for = demo.control_session, demo.wait_for
INVALID_BASKET = 'The basket is no longer valid'


def featured(s, name):
    wait_for('the featured tab', lambda: s.shows('IDC_TOP_ALBUMS_PANEL') and s.idle())
    s.settled_shot(name)                                     # the chart's strip has come
    assert INVALID_BASKET not in s.dump(), 'the kept basket was refused'


def stop(s, emulator, proc):
    s.ok('app.terminate')
    assert proc.wait(timeout=60) == 0, 'exit code %d' % proc.returncode
    emulator.stdin.close()
    emulator.wait(timeout=30)


def first(s):
    s.wait('the disclaimer', 'IDC_DISCLAIMER_TEXT')
    s.ok('ui footer 0')                                      # Agree
    featured(s, '1-featured')
    s.ok('ui tap IDC_TOP_ALBUMS_PANEL')
    wait_for('the album page', lambda: s.shows('IDC_ALBUM_DETAIL_LIST', 'Bakery Queue') and s.idle())
    s.ok('ui choose IDC_ALBUM_DETAIL_LIST 1 330')            # the album's basket button
    wait_for('the album in the basket', s.idle)


def second(s):
    featured(s, '2-featured')
    s.ok('ui tap 430 93')                                    # the header's go-to-basket button
    wait_for('the kept basket', lambda: s.shows('IDC_BASKET_LIST', 'Morning Walk') and s.idle())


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
