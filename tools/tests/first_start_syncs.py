#!/usr/bin/python3
"""first_start_syncs.py BUILD APP [--show]

Deliverable APP's first start after install, as a user starts it: the host
launcher in a fresh host root holding the handset's own state (its device
profile with a SIM and the device account, the stand-in sign-in provider)
and what the package delivers into Home, traced by strace until the first
form is drawn and the application answers that it is in the foreground (a
service: until it answers its clients, the sync engine on its XML port,
which it takes free in place of its default ports, Home/jexdebug.ini).
Counts the calls that make the disk sync (fsync, fdatasync, syncfs,
sync_file_range, msync) and fails when there are more than the table below
allows APP, or when the key store's first master is linked into the root
and the root is not synced after it. Each store made at a first start is
one commit of a few syncs (its journal twice, the journal's folder, the
file), each settings file written aside and renamed one: a store made a
table at a time, a store made before anything is written to it, or a file
written again for every value, shows as a count over its bound.
Exit status 77 when strace cannot trace on this machine.
"""

import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TREE = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(TREE, 'testing', 'support', 'python'))
import control_session  # noqa: E402,F401  (judges the windows the start opens)
import disk_syncs  # noqa: E402
START_SECONDS = 180

# The most syncs of each first start, and the files its package delivers
# into Home. A store's commit is 4 syncs, a settings file's write 1.
FIRST_STARTS = {
    'store': (4, []),            # its settings file, written once a value (4)
    'messenger': (11, []),       # the key store's master (its store's key: the file, then the root it is linked into), its store (a header, then the schema), the settings registry
    'im-yahoo': (0, []),         # none: each store is made at its first write, the login form writes none
    'im-gtalk': (0, []),         # none, likewise
    'im-msn': (1, []),           # the test client's settings
    'music': (9, ['service.xml']),   # the download store, each missing setting made (3), the play list (2: written aside, renamed, its folder synced)
    # the content and buddy stores, the push registration, the registry
    # once for each value saved at once (the sign-in date, the push token,
    # the content seed), which a slow start writes before its first form
    'sharing': (12, []),
    # the address book, the calendar's folders and the recent contacts (a
    # commit each), the settings and the configuration written once each as
    # the start ends; the mail stores wait for a mail account
    'syncengine': (16, []),
}


def kind_of(name):
    """'app' or 'service' (tools/deliverables)."""
    with open(os.path.join(TREE, 'tools', 'deliverables'), encoding='utf-8') as f:
        for line in f:
            words = line.split('#', 1)[0].split()
            if len(words) >= 4 and words[0] == name:
                return words[3]
    raise SystemExit('no deliverable %s in tools/deliverables' % name)


def deliverable(name):
    """The library and resource folder of deliverable `name` (tools/deliverables)."""
    with open(os.path.join(TREE, 'tools', 'deliverables'), encoding='utf-8') as f:
        for line in f:
            words = line.split('#', 1)[0].split()
            if len(words) >= 4 and words[0] == name:
                return words[1], words[2]
    raise SystemExit('no deliverable %s in tools/deliverables' % name)


def installed_root(root, resources, delivered):
    os.makedirs(os.path.join(root, 'Home'))
    with open(os.path.join(root, 'Home', 'jexdebug.ini'), 'w', encoding='utf-8') as f:
        # The sync engine's IPC ports: free ones it takes, never the defaults.
        f.write('[ipc]\nbinary_port=0\nxml_port=0\nobserver_port=0\n')
    with open(os.path.join(root, 'device-profile.ini'), 'w', encoding='utf-8') as f:
        f.write('[sim]\nmcc=234\nmnc=10\n[account]\nlogin_id=one@example.com\nuser_id=user-1\n')
    with open(os.path.join(root, 'appcontrols.txt'), 'w', encoding='utf-8') as f:
        f.write('qel.appcontrol.provider.signin|qel.appcontrol.operation.SIGNIN|Succeeded\n')
    for name in delivered:
        shutil.copy(os.path.join(resources, name), os.path.join(root, 'Home', name))


def first_form(channel, deadline):
    """Waits for a drawn form and then for the loop to have run what the
    start queued before it (the application answers "foreground")."""
    while time.monotonic() < deadline:
        reply = channel.ask('ui dump')
        if reply.startswith('ok') and ' current' in reply and channel.ask('app.state') == 'ok foreground':
            return
        time.sleep(0.05)
    raise RuntimeError('no form in the foreground after %d s' % START_SECONDS)


def answering(root, proc, deadline):
    """Waits until the sync engine answers a client on its XML port (the
    free one it took and wrote into the root)."""
    sys.path.insert(0, os.path.join(TREE, 'testing', 'peers', 'ipc'))
    import syncengine_demo
    from ipc_client import Client
    while time.monotonic() < deadline:
        if proc.poll() is not None:
            raise RuntimeError('ended (exit %d) before it answered' % proc.returncode)
        ports = syncengine_demo.root_ports(root)
        try:
            client = Client(ports[1], xml=True, timeout=START_SECONDS) if ports else None
        except OSError:
            client = None
        if client is None:
            time.sleep(0.05)
            continue
        try:
            client.call('Application.GetAppStatus', [])
            return
        finally:
            client.close()
    raise RuntimeError('no answer on its XML port after %d s' % START_SECONDS)


def traced_start(build, name):
    """The sync calls of a first start up to its first form, each with the
    path of what it synced (strace -y)."""
    library, resources = deliverable(name)
    resources = os.path.join(TREE, resources)
    root = tempfile.mkdtemp(prefix='first-start-syncs-')
    os.rmdir(root)
    installed_root(root, resources, FIRST_STARTS[name][1])
    trace = root + '.trace'
    command = disk_syncs.traced_launcher(trace, build, library, root, resources)
    # The store's agent link on a free port of its own, sending to a port
    # held here that nothing answers from: never the phone's ports.
    agent = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    agent.bind(('127.0.0.1', 0))
    env = dict(os.environ, QEL_STORE_AGENT_PORTS='0,%d' % agent.getsockname()[1])
    proc = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    try:
        deadline = time.monotonic() + START_SECONDS
        channel = disk_syncs.control_channel(os.path.join(root, 'control.sock'), proc, deadline)
        if kind_of(name) == 'service':
            answering(root, proc, deadline)
        else:
            first_form(channel, deadline)
        lines = disk_syncs.sync_lines(trace)  # before the end, which may save settings again
        channel.ask('app.terminate')
        proc.wait(timeout=60)
        return [line.replace(root, 'ROOT') for line in lines]
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        agent.close()
        shutil.rmtree(root, ignore_errors=True)
        if os.path.exists(trace):
            os.remove(trace)


def unsynced_master(lines):
    """'' when the key store's first master, if the start made one, was
    linked into a root that was synced after it; else what was missed."""
    written = [i for i, line in enumerate(lines) if '<ROOT/.keystore.new' in line]
    if not written:
        return ''
    if any('<ROOT>)' in line for line in lines[written[-1] + 1:]):
        return ''
    return 'the key store\'s master was linked into the root, and the root not synced after it'


def main():
    options = disk_syncs.command_line('first_start_syncs', FIRST_STARTS)
    if options is None:
        return disk_syncs.NOT_MEASURED
    lines = traced_start(os.path.abspath(options.build), options.app)
    most = FIRST_STARTS[options.app][0]
    if options.show or len(lines) > most:
        sys.stdout.write(''.join(lines))
    end = 'its first answer' if kind_of(options.app) == 'service' else 'the first form'
    print('%s: first start to %s: %d syncs (at most %d)' % (options.app, end, len(lines), most))
    missed = unsynced_master(lines)
    if missed:
        print('%s: %s' % (options.app, missed))
    return 0 if len(lines) <= most and not missed else 1


if __name__ == '__main__':
    sys.exit(main())
