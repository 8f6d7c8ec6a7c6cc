#!/usr/bin/python3
"""Failures that say why, over the control channel against the demo
catalogue, each screen a PNG whose texts must all be readable. The first
start runs under a file-size limit below a bought track's size, with the
album chart's reply cut at half: the chart's strip says it could not load
and a tap asks again (the chart then comes); the download of a bought track
stops at the limit with "There is not enough storage." and the notice
"Download failed.". The second start in the same root, without the limit,
runs on a really full disk (the whole root, as a phone's full flash: writes
fail with ENOSPC, free space reads what is left): the phone fills as the
track downloads, which stops with the same box; with room again, in the
same run, the track asked again downloads whole.

sonara_failures_session.py LAUNCHER LIBRARY RES [OUTDIR]
"""

import importlib.machinery
import json
import os
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
demo = importlib.machinery.SourceFileLoader('demo', os.path.join(HERE, 'sonara_demo_session.py')).load_module()
import full_disk  # noqa: E402  (testing/support/python, on the path through the demo session)
wait_for, says, stop = demo.wait_for, demo.says, demo.stop
# Below the bought track's 240 KB, above anything else the application writes at once.
FILE_LIMIT = 150000
TRACK = os.path.join('Media', 'Sounds', 'Paper Lanterns', 'Paper Boats', 'Paper Boats_100301.MP3')
NO_STORAGE = 'There is not enough storage.'
CHART_FAILED = 'Could not load. Tap to try again.'
DOWNLOAD_FAILED = 'Download failed.'


def notified(root):
    """The texts of the notifications the application posted so far."""
    try:
        with open(os.path.join(root, 'notifications.jsonl'), encoding='utf-8') as f:
            return [json.loads(line).get('text') for line in f if line.strip()]
    except FileNotFoundError:
        return []


def behave(ports, order):
    request = urllib.request.Request('http://127.0.0.1:%d/__control/behave' % ports['http'],
                                     data=json.dumps(order).encode(), method='POST')
    urllib.request.urlopen(request, timeout=10).read()


def start(launcher, library, res, root, limit=None, chart_cut=False, disk=None):
    """The demo as tools/run music starts it, with the application's files
    limited to that many bytes each, on the full disk given (a FullDisk of
    the root) and the album chart cut when asked."""
    emulator, ports = demo.prepare(root)
    if chart_cut:
        behave(ports, {'path': '/1.2/release/chart', 'mode': 'cut', 'fraction': 0.5})

    def limited():
        if limit:
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
    proc = subprocess.Popen([launcher, '--root', root, '--res', res, '--map', 'localhost:80=%d' % ports['http'],
                             '--map', 'localhost:443=%d' % ports['https'], library],
                            stdout=open(os.path.join(root, 'launcher.log'), 'ab'), stderr=subprocess.STDOUT,
                            env=dict(disk.env() if disk else os.environ, QEL_CA_FILE=ports['ca']),
                            preexec_fn=limited)
    demo.running.append(proc)
    return emulator, ports, proc, demo.Session(demo.connect(root, proc), None)


def to_bought_tracks(s):
    """My page, the sign-in, the purchased music, the album bought before."""
    s.ok('ui footer 3')
    s.wait('my page', 'IDC_MY_PAGE_MENU')
    s.ok('ui tap IDC_MY_PAGE_SIGN_IN')
    demo.sign_in(s)
    s.wait('my page signed in', 'IDC_MY_PAGE_MENU', demo.USER)
    s.ok('ui choose IDC_MY_PAGE_MENU 1')
    wait_for('the purchased music', lambda: s.shows('IDC_PURCHASED_LIST', 'Paper Boats') and s.idle())
    s.ok('ui choose IDC_PURCHASED_LIST "Paper Boats"')
    wait_for('the bought tracks', lambda: s.shows('IDC_PURCHASED_TRACK_LIST', 'Origami') and s.idle())


def limited_start(s, ports):
    s.wait('the terms', 'IDC_DISCLAIMER_TEXT')
    s.ok('ui footer 0')                                      # Agree
    wait_for('the chart that failed', lambda: s.shows('IDC_TOP_ALBUMS_PANEL') and s.idle() and says(s, CHART_FAILED))
    s.settled_shot('01-chart-failed')
    behave(ports, {'path': '/1.2/release/chart'})            # the catalogue answers again
    s.ok('ui tap IDC_TOP_ALBUMS_PANEL')
    wait_for('the chart asked again', lambda: not says(s, CHART_FAILED) and s.idle())
    s.settled_shot('02-chart-again')
    assert s.shows('IDC_TOP_ALBUMS_PANEL'), 'the tap opened another screen'

    to_bought_tracks(s)
    s.ok('ui choose IDC_PURCHASED_TRACK_LIST 0 201')         # download the first track
    s.wait('the storage message', 'MessageBox', NO_STORAGE)
    s.shot('03-download-no-storage')
    s.ok('ui answer OK')
    wait_for('the box answered', lambda: 'MessageBox' not in s.dump() and s.idle())
    wait_for('the failure notice', lambda: DOWNLOAD_FAILED in notified(s.root))
    s.settled_shot('04-download-stopped')


def second_start(s, root, disk):
    wait_for('the featured tab', lambda: s.shows('IDC_TOP_ALBUMS_PANEL') and s.idle())
    assert not says(s, CHART_FAILED), 'the chart failed again'
    to_bought_tracks(s)
    disk.fill(FILE_LIMIT)                                    # the phone fills as the track comes
    s.ok('ui choose IDC_PURCHASED_TRACK_LIST 0 201')
    s.wait('the storage message on a full disk', 'MessageBox', NO_STORAGE)
    s.shot('05-full-disk')
    s.ok('ui answer OK')
    wait_for('the box answered', lambda: 'MessageBox' not in s.dump() and s.idle())
    assert not os.path.exists(os.path.join(root, TRACK)), 'a track told stopped is in place'
    disk.empty()                                             # room again, the same run
    s.ok('ui choose IDC_PURCHASED_TRACK_LIST 0 201')
    wait_for('the downloaded track', lambda: os.path.exists(os.path.join(root, TRACK)))
    with open(os.path.join(root, TRACK), 'rb') as got, \
            open(os.path.join(root, 'demo-catalogue', 'media', '100301.mp3'), 'rb') as sent:
        assert got.read() == sent.read(), 'the downloaded file differs from the served one'
    s.settled_shot('06-downloaded')


def main():
    launcher, library, res = sys.argv[1:4]
    root = tempfile.mkdtemp(prefix='sonara-failures-')
    out = sys.argv[4] if len(sys.argv) > 4 else root + '-png'
    os.makedirs(out, exist_ok=True)
    s = disk = None
    try:
        emulator, ports, proc, s = start(launcher, library, res, root, limit=FILE_LIMIT, chart_cut=True)
        s.out, s.root = out, root
        limited_start(s, ports)
        stop(s, emulator, proc)
        disk = full_disk.FullDisk(root, os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(launcher)))))
        emulator, ports, proc, s = start(launcher, library, res, root, disk=disk)
        s.out = out
        second_start(s, root, disk)
        disk.empty()
        stop(s, emulator, proc)
        print('sonara failures session: passed (%s)' % out)
        return 0
    except AssertionError as error:
        print('sonara failures session: %s' % error, file=sys.stderr)
        if s is not None:
            print(s.last.replace('\\n', '\n'), file=sys.stderr)
        demo.control_session.print_log_tail(root)
        return 1
    finally:
        demo.control_session.stop_processes(demo.running)
        if disk is not None:
            disk.empty()
        if not os.environ.get('SONARA_KEEP'):
            shutil.rmtree(root, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())
