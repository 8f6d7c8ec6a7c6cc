#!/usr/bin/python3
"""tools/run music started twice in one host root, as a user starts the
demo: the first start agrees to the terms, reaches the featured tab and My
device lists the three demo tracks once tools/run has put them into the
media index; a track copied onto the device between the starts, the second
writes none of the demo catalogue's files and none of the demo tracks (their
times unchanged), reaches the featured tab, My device lists the four tracks
(tools/run's scan of this start has come), and My page's Help opens the
browser stand-in that tools/run lists, whose launch the host records. A
start ends only once its scan has come. Both starts keep the terminal to
tools/run's own lines (and the build's): the application's log goes to its
file.

sonara_run_twice.py BUILD

BUILD is a configured build folder with the launcher and the application
built (tools/run builds only those two there, as QEL_RUN_BUILD asks).
"""

import importlib.machinery
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
TREE = os.path.dirname(os.path.dirname(HERE))
demo = importlib.machinery.SourceFileLoader('demo', os.path.join(HERE, 'sonara_demo_session.py')).load_module()
wait_for = demo.wait_for
# What tools/run may print: its own lines and those of the build it runs.
OWN_LINE = re.compile(r'^(tools/run: |tools/deps: |ninja: |\[\d+/\d+\] )')


def start(build, home):
    env = dict(os.environ, QEL_HOME=home, QEL_RUN_BUILD=build)
    for name in ('QEL_RUN_LOG', 'QEL_MUSIC_API', 'QEL_MUSIC_WEB'):
        env.pop(name, None)
    return subprocess.Popen([os.path.join(TREE, 'tools', 'run'), 'music'], cwd=TREE, env=env,
                            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            start_new_session=True)


def session(root, proc):
    return demo.Session(demo.connect(root, proc), os.path.join(root, 'png'))


def featured(s):
    wait_for('the featured tab', lambda: s.shows('IDC_TOP_ALBUMS_PANEL') and s.idle())


# The header of the My device screen, which shows either the device's
# tracks or, before any is in the media index, no list at all.
DEVICE_HEADER = re.compile(r'Header \[[^]]*\] "My device"')


def device_tracks(s, count):
    """From the featured tab: My device lists count tracks (it is opened
    again until tools/run's media scan has put them into the index: before
    it the screen lists fewer or, on a first start, has no list), then back
    to My music."""
    s.ok('ui footer 2')                                  # the My music tab
    s.wait('my music', 'IDC_MY_MUSIC_LIST', 'My device')

    def listed():
        s.ok('ui choose IDC_MY_MUSIC_LIST "My device"')
        wait_for('the My device screen', lambda: DEVICE_HEADER.search(s.dump()))
        if s.shows('IDC_TRACK_LIST', 'rows=%d' % count):
            return True
        s.ok('ui footer back')
        s.wait('my music again', 'IDC_MY_MUSIC_LIST', 'My device')
        return False
    wait_for('%d device tracks' % count, listed)
    s.ok('ui footer back')
    s.wait('my music again', 'IDC_MY_MUSIC_LIST', 'My device')


def stop(s, proc):
    """Ends the application; tools/run ends with it. Its output, every line
    of which must be its own."""
    s.ok('app.terminate')
    out, _ = proc.communicate(timeout=60)
    assert proc.returncode == 0, 'tools/run ended with %d:\n%s' % (proc.returncode, out.decode(errors='replace'))
    foreign = [line for line in out.decode(errors='replace').splitlines() if line and not OWN_LINE.match(line)]
    assert not foreign, 'the terminal shows lines that are not tools/run\'s:\n  ' + '\n  '.join(foreign[:10])


def written(root):
    """The time of every demo catalogue file and demo track (not the
    account's state, which the emulator keeps)."""
    times = {}
    for folder in ('demo-catalogue', os.path.join('Media', 'Sounds')):
        for base, _, files in os.walk(os.path.join(root, folder)):
            for name in files:
                path = os.path.join(base, name)
                if name != 'state.json':
                    times[path] = os.stat(path).st_mtime_ns
    return times


def main():
    build = os.path.abspath(sys.argv[1])
    home = tempfile.mkdtemp(prefix='sonara-run-')
    root = os.path.join(home, 'music')
    proc = None
    try:
        proc = start(build, home)
        s = session(root, proc)
        os.makedirs(s.out, exist_ok=True)
        s.wait('the terms', 'IDC_DISCLAIMER_TEXT')
        s.ok('ui footer 0')                                  # Agree
        featured(s)
        device_tracks(s, 3)
        stop(s, proc)
        sounds = os.path.join(root, 'Media', 'Sounds')
        demo_track = next(os.path.join(b, n) for b, _, names in os.walk(sounds) for n in sorted(names))
        os.makedirs(os.path.join(sounds, 'Copied'), exist_ok=True)
        shutil.copy(demo_track, os.path.join(sounds, 'Copied', 'Copied track.mp3'))
        before = written(root)
        assert before, 'the first start wrote no demo catalogue'

        proc = start(build, home)
        s = session(root, proc)
        featured(s)
        changed = sorted(p for p, t in written(root).items() if before.get(p) != t)
        assert not changed, 'the second start wrote %d demo files again, such as %s' % (len(changed), changed[:3])
        s.settled_shot('second-start-featured')
        device_tracks(s, 4)
        s.ok('ui footer 3')                                  # my page
        s.wait('my page', 'IDC_MY_PAGE_MENU')
        s.ok('ui choose IDC_MY_PAGE_MENU 3')                 # help
        wait_for('the help page launched', lambda: demo.help_launch(root))
        stop(s, proc)
        proc = None
        print('sonara run twice: passed')
        return 0
    except AssertionError as error:
        print('sonara run twice: %s' % error, file=sys.stderr)
        log = os.path.join(root, 'launcher.log')
        if os.path.exists(log):
            with open(log, errors='replace') as f:
                print(''.join(f.readlines()[-20:]), file=sys.stderr)
        return 1
    finally:
        if proc is not None and proc.poll() is None:
            os.killpg(proc.pid, signal.SIGTERM)
            proc.wait(timeout=30)
        if not os.environ.get('SONARA_KEEP'):
            shutil.rmtree(home, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())
