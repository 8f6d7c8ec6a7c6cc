#!/usr/bin/python3
"""The store client's first start on a full disk: a fresh host root laid
out as tools/run lays it out, the application started twice, each time in
a fresh root: under a file-size limit of 600 bytes (every write beyond it
refused), and on a really full disk (the root's Home full, 600 bytes left
for every file together, free space there read as none; the interposer of
testing/support/full-disk). The splash shows an error box that says the
phone lacks room, readable; its OK ends the application; no file of the
root is left shorter than it was.

mirel_full_disk_start.py BUILD

BUILD is a configured build folder (its launcher and store library).
"""

import os
import resource
import shutil
import socket
import subprocess
import sys
import tempfile
import time

TREE = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..')
sys.path.insert(0, os.path.join(TREE, 'testing', 'support', 'python'))
from control_session import Session, print_log_tail, wait_for  # noqa: E402
import full_disk  # noqa: E402

LIMIT = 600
DEADLINE = int(os.environ.get('MIREL_DEADLINE', '120'))


def fresh_root(root):
    """The files tools/run puts into a fresh root, the hub unreachable."""
    os.makedirs(os.path.join(root, 'Home'))
    with open(os.path.join(TREE, 'store', 'res', 'MirelConfig.ini'), encoding='utf-8') as f:
        settings = f.read()
    lines = [('MirelC0=http://127.0.0.1:9/hub' if line.startswith('MirelC0=') else line)
             for line in settings.split('\n')]
    with open(os.path.join(root, 'Home', 'MirelConfig.ini'), 'w', encoding='utf-8') as f:
        f.write('\n'.join(lines))
    with open(os.path.join(root, 'device-profile.ini'), 'w', encoding='utf-8') as f:
        f.write('[account]\nlogin_id=demo@example.com\npassword=demo\nbirth_date=19900714\nuser_id=demo-user\n')
    with open(os.path.join(root, 'packages.txt'), 'w', encoding='utf-8') as f:
        f.write('q4mz7rk2wd|1|2.1.0|0\n')


def sizes(root):
    found = {}
    for folder, _, files in os.walk(root):
        for name in files:
            path = os.path.join(folder, name)
            if os.path.isfile(path):
                found[os.path.relpath(path, root)] = os.path.getsize(path)
    return found


def limited():
    resource.setrlimit(resource.RLIMIT_FSIZE, (LIMIT, LIMIT))


def start(build, full):
    """One first start in a fresh root, full as `full` says ('file-size
    limit' or 'full disk')."""
    home = tempfile.mkdtemp(prefix='mirel-full-disk-')
    root = os.path.join(home, 'store')
    fresh_root(root)
    before = sizes(root)
    launcher = os.path.join(build, 'tools', 'launcher', 'qel-launch')
    library = os.path.join(build, 'apps', 'libMirel.so')
    log = open(os.path.join(home, 'run.log'), 'w')
    # The agent link on a free port of the store's, sending to a port held
    # here that nothing answers from: never the phone's, which a test
    # beside may hold.
    agent = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    agent.bind(('127.0.0.1', 0))
    env = dict(os.environ, QEL_STORE_AGENT_PORTS='0,%d' % agent.getsockname()[1])
    disk = None
    if full == 'full disk':
        disk = full_disk.FullDisk(os.path.join(root, 'Home'), build)
        env = disk.env(env)
        disk.fill(LIMIT)
    app = subprocess.Popen([launcher, '--root', root, '--res', os.path.join(TREE, 'store', 'res'), library],
                           stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                           preexec_fn=limited if disk is None else None, env=env)
    try:
        s = Session(root, home, DEADLINE)
        text = 'At least 10 MB is required to run.'
        s.wait_for('the error box on the splash', lambda: text in s.dump())
        assert 'MirelSplashForm' in s.last, s.last
        # (No picture: the application writes it, and that write too is refused.)
        s.assert_readable('full-disk-start')
        s.ok('ui tap OK')
        wait_for('the application to end', lambda: app.poll() is not None, DEADLINE)
        assert app.returncode == 0, 'the application ended with %d' % app.returncode
        if disk is not None:
            disk.empty()
        after = sizes(root)
        shorter = {path: (size, after.get(path)) for path, size in before.items()
                   if after.get(path) is None or after[path] < size}
        assert not shorter, 'files left shorter (before, after): %s' % shorter
        print('mirel full-disk start (%s): the error box ended the application; no file left shorter' % full)
    except BaseException:
        print('mirel full-disk start: failed under the %s' % full)
        print_log_tail(home, 'run.log')
        raise
    finally:
        if app.poll() is None:
            app.kill()
            app.wait()
        if disk is not None:
            disk.empty()
        log.close()
        agent.close()
        shutil.rmtree(home, ignore_errors=True)


def main():
    build = sys.argv[1]
    for full in ('file-size limit', 'full disk'):
        start(build, full)
    return 0


if __name__ == '__main__':
    sys.exit(main())
