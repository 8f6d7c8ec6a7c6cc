#!/usr/bin/python3
"""A walk through the music player's screens over the control channel, set
up as tools/run music sets it up (the delivered service table, a SIM of a
served country, the demo tracks, the catalogue emulator with its fixtures),
each screen written as a PNG: the disclaimer and its agreement, My music,
the device tracks, a tap that plays one, Next, and Back to the list.

sonara_screen_tour.py LAUNCHER LIBRARY RES [OUTDIR]

The PNGs go to OUTDIR (default: a folder beside the host root that is
printed). The same commands drive an application started by tools/run
music: tools/ctl music ui footer 0 (Agree), ui png FILE ...
"""

import importlib.machinery
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TREE = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(TREE, 'testing', 'support', 'python'))
import control_session  # noqa: E402
ctl = importlib.machinery.SourceFileLoader('ctl', os.path.join(TREE, 'tools', 'ctl')).load_module()
DEADLINE = int(os.environ.get('SONARA_DEADLINE', '120'))   # sanitizer builds start slowly on a loaded machine
running = []
TITLES = ['Harbour Lights', 'Morning Walk', 'Paper Boats']   # make_demo_tracks.py's titles, in order


def playing(root):
    """The title the latest ongoing notification says is playing, or None."""
    title = None
    try:
        with open(os.path.join(root, 'notifications.jsonl'), encoding='utf-8') as f:
            for line in f:
                record = json.loads(line)
                if record.get('kind') == 'ongoing' and record.get('text', '').endswith(' is now playing'):
                    title = record['text'][:-len(' is now playing')]
                elif record.get('kind') == 'remove-ongoing':
                    title = None
    except (OSError, ValueError):
        return None
    return title


def wait_for(what, check):
    end = time.monotonic() + DEADLINE
    while time.monotonic() < end:
        value = check()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError('timed out waiting for ' + what)


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w', encoding='utf-8') as f:
        f.write(text)


def start_emulator(root):
    """The catalogue emulator with the fixtures tools/run music serves (it runs
    while its standard input stays open); its ports."""
    proc = subprocess.Popen(['/usr/bin/python3', os.path.join(TREE, 'testing', 'peers', 'catalogue-emulator',
                                                              'catalogue_emulator.py'),
                             '--fixtures', os.path.join(TREE, 'testing', 'fixtures', 'music', 'catalogue'),
                             '--tls-dir', os.path.join(root, 'tls')],
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=open(os.path.join(root, 'emulator.log'), 'ab'))
    running.append(proc)
    line = proc.stdout.readline()
    if not line:
        raise AssertionError('the catalogue emulator did not start')
    return json.loads(line)


def prepare(root):
    """The host root as tools/run music lays it."""
    shutil.copy(os.path.join(TREE, 'music', 'res', 'service.xml'), os.path.join(root, 'Home', 'service.xml'))
    write(os.path.join(root, 'device-profile.ini'), '[sim]\nmcc=234\nmnc=10\n')
    subprocess.check_call(['/usr/bin/python3', os.path.join(TREE, 'music', 'res', 'make_demo_tracks.py'),
                           os.path.join(root, 'Media', 'Sounds')])
    ports = start_emulator(root)
    write(os.path.join(root, 'Home', '.appregistry.ini'),
          '[String]\nREG_SONARA_API_HOST=127.0.0.1:%d\n' % ports['http'])


def main():
    launcher, library, res = sys.argv[1:4]
    root = tempfile.mkdtemp(prefix='sonara-tour-')
    out = sys.argv[4] if len(sys.argv) > 4 else root + '-png'
    os.makedirs(out, exist_ok=True)
    os.makedirs(os.path.join(root, 'Home'))
    last = ['']
    try:
        prepare(root)
        log = open(os.path.join(root, 'launcher.log'), 'ab')
        proc = subprocess.Popen([launcher, '--root', root, '--res', res, library], stdout=log,
                                stderr=subprocess.STDOUT)
        running.append(proc)

        def connect():
            if proc.poll() is not None:
                raise AssertionError('the application ended early with %d' % proc.returncode)
            try:
                return ctl.Channel(os.path.join(root, 'control.sock'))
            except OSError:
                return None

        channel = wait_for('the control channel', connect)
        ask = channel.ask

        def ok(command):
            reply = ask(command)
            assert reply.startswith('ok'), '%s: %s' % (command, reply)
            return reply

        def shows(text):
            last[0] = ask('ui dump')
            return text in last[0]

        def shot(name):
            """The screen as a PNG; every text it shows must be readable."""
            ok('ui png ' + os.path.join(out, name + '.png'))
            bad = ctl.decode(ask('ui texts unreadable')).split('\n')
            assert re.match(r'^ok \d+ texts, 0 unreadable$', bad[0]), '%s: %s' % (name, '\n  '.join(bad))

        ok('media scan')                                   # the demo tracks join the media index
        wait_for('the disclaimer', lambda: shows('IDC_DISCLAIMER_TEXT'))
        shot('01-disclaimer')
        ok('ui footer 0')                                  # Agree
        # The featured tab takes taps once its basket is made and the loading popup has gone.
        wait_for('the featured tab', lambda: shows('"Featured" style') and 'Popup [' not in last[0])
        ok('ui footer 2')                                  # the My music tab
        wait_for('my music', lambda: shows('IDC_MY_MUSIC_LIST') and shows('My device'))
        shot('02-my-music')
        ok('ui choose IDC_MY_MUSIC_LIST "My device"')
        wait_for('the device tracks', lambda: shows('IDC_TRACK_LIST') and shows('rows=3'))
        for title in TITLES:
            assert title in last[0], title
        shot('03-device-tracks')
        ok('ui choose IDC_TRACK_LIST 0')                   # a tap plays it
        wait_for('the player', lambda: shows('IDC_PLAYER_TITLE') and shows('"%s"' % TITLES[0]))
        wait_for('its notification', lambda: playing(root) == TITLES[0])
        shot('04-player')
        ok('ui tap IDC_PLAYER_NEXT')
        wait_for('the next track', lambda: shows('"%s"' % TITLES[1]) and playing(root) == TITLES[1])
        shot('05-player-next')
        ok('ui footer back')                               # back to the list, still playing
        wait_for('the device tracks again', lambda: shows('IDC_TRACK_LIST') and shows('left=#'))
        assert playing(root) == TITLES[1]
        shot('06-device-tracks-playing')
        ok('app.terminate')
        assert proc.wait(timeout=60) == 0, 'exit code %d' % proc.returncode
        print('sonara screen tour: passed (%s)' % out)
        return 0
    except AssertionError as error:
        print('sonara screen tour: %s' % error, file=sys.stderr)
        print(last[0], file=sys.stderr)
        control_session.print_log_tail(root)
        return 1
    finally:
        control_session.stop_processes(running)
        if not os.environ.get('SONARA_KEEP'):
            shutil.rmtree(root, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())
