#!/usr/bin/python3
"""first_sign_in_syncs.py BUILD APP [--show]

The first sign-in of IM client APP (im-yahoo or im-msn) after install, as a
user makes it against the demo peer tools/run starts (the Yahoo service
emulator or the MSN gateway emulator in demo mode, with a CA of their own):
the host launcher in a fresh host root, traced by strace from its start;
the demo account typed into the login form and signed in, until everything
the sign-in brings is in the stores (the buddies, groups, the demo's
pictures and messages, read from outside with sqlite3). Counts the calls
that make the disk sync (fsync, fdatasync, syncfs, sync_file_range, msync)
from the tap on Sign in until then, and fails when there are more than the
table below allows APP or when one of them ran on the UI thread (the
launcher's main thread). Each store holds what the sign-in gave in one
transaction, and each commit costs a few syncs (its journal twice, the
journal's folder, the file): a list stored a row at a time, or a store
written on the UI thread, shows as a count over its bound or a UI line.
Exit status 77 when strace cannot trace on this machine.
"""

import importlib.machinery
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TREE = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
starts = importlib.machinery.SourceFileLoader(
    'first_start_syncs', os.path.join(TREE, 'tools', 'tests', 'first_start_syncs.py')).load_module()
sys.path.insert(0, os.path.join(TREE, 'testing', 'support', 'python'))
import control_session  # noqa: E402
import disk_syncs  # noqa: E402
# The sessions over the control channel, for their demo peers' starts.
SESSIONS = {
    app: importlib.machinery.SourceFileLoader(name, os.path.join(TREE, 'im', folder, 'tests', name + '.py')).load_module()
    for app, folder, name in (('im-yahoo', 'yahoo', 'yahoo_control_session'), ('im-msn', 'msn', 'msn_control_session'))
}

DEADLINE = 180

# The most syncs of each first sign-in: a store's commit is 4 syncs, a
# settings file written aside and renamed 1, the key store's master 2. Each
# list goes in one commit a store, and so do the messages and the picture
# marks of each channel answer.
SIGN_INS = {
    # session: the store made with the login (token, cookies, crumb and
    # sequence reset) and the key store's master, the session with the own
    # presence, the sequence of each channel answer (five: the demo's nine
    # entries come two an answer); contacts: the list, the blocked user, the
    # stranger; groups: the list; pictures: the own one's mark, the marks of
    # each answer of notices (three), the own picture; messages: the two
    # (one an answer); settings: the typed name, the new holder's record and
    # its holder. Measured 105-114: the pictures fetched are stored with
    # their flags (pictures and contacts) once a round, and there are one to
    # three rounds (a fetch that began before the next answer's marks does
    # not take them); the margin is one round more, cut by its store at
    # least once a second on a slow machine.
    'im-yahoo': 122,
    # the test client's settings file (provisioning), the key store's master
    # (its PIN); contacts: the list, the presence, the blocked list (two),
    # the pictures' flags; groups: the list; pictures: the three; messages:
    # the greeting; settings: the typed name, the new holder's record and
    # its holder. The pictures that come for the fetches of the notices'
    # answers are stored with their flags once a round (one commit of the
    # pictures and one of the flags, where each took two: 63 before).
    # Measured 43-45, the pictures in one round; the margin is one round more.
    'im-msn': 53,
}


def sql(path, query):
    """sqlite3 on a store of the client, waiting out a write under way; ''
    while the store is not made."""
    if not os.path.exists(path):
        return ''
    done = subprocess.run(['sqlite3', '-cmd', '.timeout 10000', path, query], capture_output=True, text=True)
    return done.stdout.strip() if done.returncode == 0 else ''


def start_peer(root, app):
    """The demo peer as tools/run starts it (the control sessions' own
    start); the process and the client's environment for it."""
    if app == 'im-yahoo':
        tls = os.path.join(root, 'demo-tls')
        control_session.make_tls(tls)
        proc, ports = SESSIONS[app].start_service(root, tls)
        return proc, SESSIONS[app].client_env(ports, tls + '/ca.pem')
    proc, ports, ca = SESSIONS[app].start_gateway(root)
    return proc, SESSIONS[app].client_env(ports, ca)


def stop_peer(peer, root, app):
    """Ends the demo peer as Ctrl-C of tools/run does (the control sessions'
    own stop: it says so when the peer does not end, or ends with a
    traceback)."""
    session = SESSIONS[app]
    (session.stop_service if app == 'im-yahoo' else session.stop_gateway)(peer, root)


# What the demo's first sign-in brings, each with its count once stored:
# (store, query, count).
STORED = {
    'im-yahoo': [
        ('yahoocontacts.db', 'SELECT count(*) FROM ContactTable1 WHERE isonbuddylist=1', 13),
        ('yahoogroups.db', 'SELECT count(*) FROM grouptable1', 3),
        ('yahooicons.db', "SELECT count(*) FROM icontable1 WHERE length(image) > 0 AND iconvalidity LIKE '2:demo-%'", 6),
        ('yahoomessage.db', "SELECT count(*) FROM messagetable WHERE message IN "
                            "('Welcome back!', 'Hello, do we know each other?')", 2),
    ],
    'im-msn': [
        ('msncontacts.db', 'SELECT count(*) FROM ContactTable1 WHERE isonbuddylist=1', 6),
        ('msngroups.db', 'SELECT count(*) FROM grouptable1', 3),
        ('msnicons.db', 'SELECT count(*) FROM icontable1 WHERE length(image) > 0', 3),
        ('msnmessage.db', "SELECT count(*) FROM messagetable WHERE message='You said: hello'", 1),
    ],
}


def signed_in(app, home):
    """Whether everything the demo's first sign-in brings is stored."""
    return all(sql(os.path.join(home, store), query) == str(count) for store, query, count in STORED[app])


def traced_sign_in(build, app):
    """The sync lines of the first sign-in, each with its thread and the path
    it synced, and the launcher's pid (its UI thread)."""
    library, resources = starts.deliverable(app)
    resources = os.path.join(TREE, resources)
    root = tempfile.mkdtemp(prefix='first-sign-in-syncs-')
    peer = None
    proc = None
    trace = root + '.trace'
    try:
        peer, env = start_peer(root, app)
        client_root = os.path.join(root, 'client')
        starts.installed_root(client_root, resources, [])
        command = disk_syncs.traced_launcher(trace, build, library, client_root, resources)
        proc = subprocess.Popen(command, stdout=subprocess.DEVNULL,
                                stderr=open(os.path.join(root, 'launcher.log'), 'ab'), env=env)
        deadline = time.monotonic() + DEADLINE
        channel = disk_syncs.control_channel(os.path.join(client_root, 'control.sock'), proc, deadline)
        starts.first_form(channel, deadline)
        with open('/proc/%d/task/%d/children' % (proc.pid, proc.pid)) as f:
            ui_thread = int(f.read().split()[0])
        account = 'demo' if app == 'im-yahoo' else 'demo@lumora.example'
        for command in ('ui type IDC_LOGIN_ID ' + account, 'ui type IDC_LOGIN_PASSWORD demo'):
            reply = channel.ask(command)
            assert reply.startswith('ok'), '%s: %s' % (command, reply)
        before = len(disk_syncs.sync_lines(trace))
        reply = channel.ask('ui footer 0')
        assert reply.startswith('ok'), reply
        home = os.path.join(client_root, 'Home')
        while not signed_in(app, home):
            if time.monotonic() > deadline:
                raise RuntimeError('the sign-in did not store everything in %d s: %s' % (DEADLINE, [
                    (store, sql(os.path.join(home, store), query)) for store, query, _ in STORED[app]]))
            if proc.poll() is not None:
                raise RuntimeError('the client ended (exit %d)' % proc.returncode)
            time.sleep(0.1)
        lines = disk_syncs.sync_lines(trace)[before:]
        channel.ask('app.terminate')
        proc.wait(timeout=60)
        return [line.replace(root, 'ROOT') for line in lines], ui_thread
    finally:
        if proc is not None and proc.poll() is None:
            proc.kill()
            proc.wait()
        try:
            if peer is not None:
                stop_peer(peer, root, app)
        finally:
            shutil.rmtree(root, ignore_errors=True)
            if os.path.exists(trace):
                os.remove(trace)


def main():
    options = disk_syncs.command_line('first_sign_in_syncs', SIGN_INS)
    if options is None:
        return disk_syncs.NOT_MEASURED
    lines, ui_thread = traced_sign_in(os.path.abspath(options.build), options.app)
    on_ui = [line for line in lines if line.split(None, 1)[0] == str(ui_thread)]
    most = SIGN_INS[options.app]
    if options.show or len(lines) > most or on_ui:
        sys.stdout.write(''.join(lines))
    print('%s: first sign-in: %d syncs (at most %d), %d on the UI thread (none allowed)' % (
        options.app, len(lines), most, len(on_ui)))
    return 0 if len(lines) <= most and not on_ui else 1


if __name__ == '__main__':
    sys.exit(main())
