#!/usr/bin/python3
"""owner_only_roots.py BUILD APP

Starts deliverable APP as a new user would - tools/run from build folder
BUILD, with umask 022 and a fresh QEL_HOME - drives it a little over its
control channel, lets it end, and checks that nothing under its host root
can be read or written by other users: the root is 0700 and no file or
folder below it has a group or other bit, a demo peer's public certificate
aside. Exit status 0 when it holds, 1 with the offending paths otherwise.
"""

import importlib.machinery
import os
import shutil
import signal
import socket
import stat
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TREE = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
ctl = importlib.machinery.SourceFileLoader('ctl', os.path.join(TREE, 'tools', 'ctl')).load_module()
sys.path.insert(0, os.path.join(TREE, 'testing', 'support', 'python'))
import control_session  # noqa: E402  (judges the windows APP opens)

START_SECONDS = 120   # sanitizer builds start slowly on a loaded machine
ANSWER_SECONDS = 30

# A first step of each demo (the sessions in each deliverable's tests go on
# from there); every application also gets a contact and a drawn screen.
STEPS = {
    'store': [],
    'music': ['ui footer 0'],                # the disclaimer's Agree
    'sharing': ['ui footer 0'],
    'messenger': ['ui footer 0'],            # the terms' Agree
    'im-yahoo': ['ui type IDC_LOGIN_ID demo'],
    'im-msn': ['ui type IDC_LOGIN_ID demo'],
    'im-gtalk': [],
}


def kinds():
    table = {}
    with open(os.path.join(TREE, 'tools', 'deliverables'), encoding='utf-8') as f:
        for line in f:
            words = line.split('#', 1)[0].split()
            if len(words) >= 4:
                table[words[0]] = words[3]
    return table


def connect(path, proc, deadline):
    while time.monotonic() < deadline:
        if proc.poll() is not None:
            raise RuntimeError('tools/run ended (exit code %d) before the control channel appeared' % proc.returncode)
        try:
            channel = ctl.Channel(path)
            channel.sock.settimeout(ANSWER_SECONDS)
            return channel
        except OSError:
            time.sleep(0.05)
    raise RuntimeError('no control channel after %d s' % START_SECONDS)


def wait_until_up(channel, kind, deadline):
    while time.monotonic() < deadline:
        reply = channel.ask('ui dump' if kind == 'app' else 'help')
        if reply.startswith('ok') and (kind != 'app' or ' current' in reply):
            return
        time.sleep(0.05)
    raise RuntimeError('not up after %d s' % START_SECONDS)


def first_sync(root, deadline):
    """The sync engine's demo: the relay has the results of its first sync
    (so the engine has made its data folders)."""
    events = os.path.join(root, 'demo', 'relay-events.txt')
    while time.monotonic() < deadline:
        try:
            with open(events, encoding='utf-8', errors='replace') as f:
                if any(line.startswith('sync-results ') for line in f):
                    return True
        except OSError:
            pass
        time.sleep(0.1)
    return False


def drive(channel, app, kind, root):
    """The demo's first steps; a step the screen refuses is only reported."""
    if app == 'syncengine':
        synced = first_sync(root, time.monotonic() + 60)
        print('owner_only_roots: syncengine: %s' % ('first sync done' if synced else 'no sync within 60 s'))
    commands = list(STEPS.get(app, []))
    if kind == 'app':
        commands += ['pim contact add first=Owner last=Only', 'ui png ' + ctl.quote(os.path.join(root, 'screen.png'))]
    for command in commands:
        try:
            reply = channel.ask(command)
        except socket.timeout:
            print('owner_only_roots: %s: no answer to %s' % (app, command))
            return
        print('owner_only_roots: %s: %s -> %s' % (app, command, reply[:80]))


def public_certificate(path):
    if not path.endswith('.pem'):
        return False
    with open(path, 'rb') as f:
        return f.read().lstrip().startswith(b'-----BEGIN CERTIFICATE-----')


def open_to_others(root):
    """Paths under root (root included) that others may read or write."""
    found = []
    for folder, dirs, files in os.walk(root):
        for path in [folder] + [os.path.join(folder, name) for name in files]:
            info = os.lstat(path)
            if stat.S_ISLNK(info.st_mode) or info.st_mode & 0o077 == 0:
                continue
            if stat.S_ISREG(info.st_mode) and public_certificate(path):
                continue
            found.append('%s %o' % (os.path.relpath(path, root), stat.S_IMODE(info.st_mode)))
    return found


def stop(proc):
    try:
        os.killpg(proc.pid, signal.SIGTERM)
        proc.wait(20)
    except (ProcessLookupError, subprocess.TimeoutExpired):
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        proc.wait()


def main(build, app):
    kind = kinds().get(app)
    if kind is None:
        print('owner_only_roots: no deliverable %s' % app, file=sys.stderr)
        return 2
    control_session.judge_windows_of(control_session.deliverable_folder(app))
    os.umask(0o022)   # as a new user's shell has it
    work = tempfile.mkdtemp(prefix='qel-owner-only-%s-' % app)
    home = os.path.join(work, 'home')
    root = os.path.join(home, app)
    env = dict(os.environ, QEL_HOME=home, QEL_RUN_BUILD=os.path.abspath(build),
               QEL_SYNC_IPC_PORTS='0 0 0', QEL_STORE_AGENT_PORTS='0,0')   # free ports
    log_path = os.path.join(work, 'run.log')
    proc = None
    try:
        with open(log_path, 'wb') as log:
            proc = subprocess.Popen([os.path.join(TREE, 'tools', 'run'), app], cwd=TREE, env=env,
                                    stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                                    start_new_session=True)
        deadline = time.monotonic() + START_SECONDS
        channel = connect(os.path.join(root, 'control.sock'), proc, deadline)
        wait_until_up(channel, kind, deadline)
        drive(channel, app, kind, root)
        channel.ask('app.terminate')
        try:
            proc.wait(60)
        except subprocess.TimeoutExpired:
            raise RuntimeError('still running 60 s after app.terminate')
        bad = open_to_others(root)
        if bad:
            print('owner_only_roots: %s leaves these open to other users:\n  %s' % (app, '\n  '.join(bad)))
            return 1
        print('owner_only_roots: %s: everything under its root is owner-only' % app)
        return 0
    except (RuntimeError, OSError, ConnectionError) as error:
        print('owner_only_roots: %s: %s' % (app, error), file=sys.stderr)
        with open(log_path, 'rb') as log:
            print(log.read()[-4000:].decode('utf-8', 'replace'), file=sys.stderr)
        return 1
    finally:
        if proc is not None and proc.poll() is None:
            stop(proc)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    if len(sys.argv) != 3:
        sys.stderr.write(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2]))
