#!/usr/bin/python3
"""A bought track's download killed (kill -9) once its whole body is in and
before the row that marks it downloaded is written: the next start must not
show it downloaded while the Downloaded list misses it.

Against the demo catalogue: the first track of the album bought before
(Paper Boats) downloads; once the table of downloads holds its row, the
script takes that database's write lock, so the application's last write
of the download waits; once the whole body is on the phone the application
is killed and the lock let go. Nothing is told downloaded yet: the file is
not in place. The next start in the same root shows the track not
downloaded; a tap on it finishes it from the whole file the kill left
(the catalogue sees no second download), and the Downloaded list lists it.

sonara_download_killed.py LAUNCHER LIBRARY RES
"""

import importlib.machinery
import json
import os
import shutil
import signal
import sqlite3
import sys
import tempfile
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
demo = importlib.machinery.SourceFileLoader('demo', os.path.join(HERE, 'sonara_demo_session.py')).load_module()
failures = importlib.machinery.SourceFileLoader(
    'failures', os.path.join(HERE, 'sonara_failures_session.py')).load_module()
control_session, wait_for = demo.control_session, demo.wait_for
FOLDER = os.path.join('Media', 'Sounds', 'Paper Lanterns', 'Paper Boats')
TRACK, TEMPORARY = os.path.join(FOLDER, 'Paper Boats_100301.MP3'), os.path.join(FOLDER, 'Paper Boats_100301.TMP')
MEDIA = '/media/100301.mp3'
DATABASE = os.path.join('Home', 'DownFileListDB')


def downloads(ports):
    """The catalogue's downloads of the track so far."""
    with urllib.request.urlopen('http://127.0.0.1:%d/__control/requests' % ports['http'], timeout=10) as reply:
        return len([r for r in json.loads(reply.read()) if r.get('path') == MEDIA])


def row(connection):
    """The track's row in the table of downloads: (status, size), or None."""
    try:
        return connection.execute('SELECT status, file_size FROM DownFileList WHERE track_id = ?',
                                  ('100301',)).fetchone()
    except sqlite3.OperationalError:
        return None   # not made yet, or the application writes


def size(root, path):
    try:
        return os.path.getsize(os.path.join(root, path))
    except FileNotFoundError:
        return -1


def killed_at_the_last_write(s, root, proc):
    """The download started, its last write held back by the lock, the
    application killed once the body is whole."""
    failures.to_bought_tracks(s)
    s.ok('ui choose IDC_PURCHASED_TRACK_LIST 0 201')         # download the first track
    connection = wait_for('the database', lambda: os.path.exists(os.path.join(root, DATABASE)) and sqlite3.connect(
        os.path.join(root, DATABASE), isolation_level=None, timeout=10))
    started = wait_for('the download started', lambda: row(connection))
    assert started[0] == 0, 'the row of a download just started: %s' % (started,)
    connection.execute('BEGIN IMMEDIATE')                    # the application's writes wait from now on
    wait_for('the whole body', lambda: size(root, TEMPORARY) == started[1] or os.path.exists(os.path.join(root, TRACK)))
    os.kill(proc.pid, signal.SIGKILL)
    proc.wait(timeout=30)
    connection.execute('ROLLBACK')
    assert row(connection)[0] == 0, 'the row was written before the kill'
    connection.close()


def next_start(s, root, ports):
    """Not downloaded; a tap finishes it without a new download; listed."""
    wait_for('the featured tab', lambda: s.shows('IDC_TOP_ALBUMS_PANEL') and s.idle())
    failures.to_bought_tracks(s)
    s.shot('next-start')
    assert not os.path.exists(os.path.join(root, TRACK)), 'the track is shown downloaded before its row is written'
    before = downloads(ports)
    s.ok('ui choose IDC_PURCHASED_TRACK_LIST 0 201')
    wait_for('the track in place', lambda: os.path.exists(os.path.join(root, TRACK)))
    with open(os.path.join(root, TRACK), 'rb') as got, \
            open(os.path.join(root, 'demo-catalogue', 'media', '100301.mp3'), 'rb') as sent:
        assert got.read() == sent.read(), 'the finished file differs from the served one'
    assert downloads(ports) == before, 'the track was downloaded again'
    for _ in range(4):                                       # back to my page
        before = s.dump()
        if 'IDC_MY_PAGE_MENU' in before:
            break
        s.ok('ui footer back')
        wait_for('the screen before', lambda: s.dump() != before and s.idle())
    s.ok('ui footer 2')                                      # my music
    s.wait('my music', 'IDC_MY_MUSIC_LIST', 'Downloaded | 1 track"')
    s.ok('ui choose IDC_MY_MUSIC_LIST Downloaded')
    s.wait('the downloaded tracks', 'IDC_TRACK_LIST', 'Paper Boats')
    s.shot('downloaded')


def main():
    launcher, library, res = sys.argv[1:4]
    root = tempfile.mkdtemp(prefix='sonara-download-killed-')
    s = None
    try:
        emulator, ports = demo.prepare(root)
        proc = demo.launch(launcher, library, res, root, ports)
        s = demo.Session(demo.connect(root, proc), os.path.join(root, 'png'))
        os.makedirs(s.out)
        s.wait('the disclaimer', 'IDC_DISCLAIMER_TEXT')
        s.ok('ui footer 0')                                  # Agree
        wait_for('the featured tab', lambda: s.shows('IDC_TOP_ALBUMS_PANEL') and s.idle())
        killed_at_the_last_write(s, root, proc)
        proc = demo.launch(launcher, library, res, root, ports)
        s.channel = demo.connect(root, proc)
        next_start(s, root, ports)
        demo.stop(s, emulator, proc)
        print('sonara download killed: passed')
        return 0
    except AssertionError as error:
        print('sonara download killed: %s' % error, file=sys.stderr)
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
