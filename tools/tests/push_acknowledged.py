#!/usr/bin/python3
"""A push the host's stand-in answers "ok" is the application's: the probe
application (which keeps every push it hears as a synced line) is killed
right after each "ok", in many runs on one host root, and after the last
start holds every acknowledged push exactly once. With "unread": a push
the probe leaves unread (as when its storage is full) is answered
"ok unread", outlives a kill and a stop, and is held once by the first
start that takes it. With "handed": unread pushes the probe took at its
start, killed before that turn ended, are handed out again at the next
start, and a run whose turn ended takes each once, killed or stopped.
With "putback": a push the probe puts back unread at a start whose disk
is full (a file-size limit, then a really full disk) waits for the start
that takes it.

    push_acknowledged.py QEL_LAUNCH PROBE_LIBRARY [unread|handed|putback]
"""

import os
import resource
import signal
import socket
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'testing', 'support',
                                'python'))
import full_disk  # noqa: E402

ROUNDS = 10


def connect(path, proc, deadline=120):
    end = time.monotonic() + deadline
    while time.monotonic() < end:
        if proc.poll() is not None:
            raise AssertionError('the probe ended with %s before it listened' % proc.returncode)
        try:
            sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            sock.connect(path)
            return sock
        except OSError:
            sock.close()
            time.sleep(0.05)
    raise AssertionError('the probe did not listen on ' + path)


def replies(sock, count):
    data = b''
    while data.count(b'\n') < count:
        chunk = sock.recv(4096)
        if not chunk:
            break
        data += chunk
    return data.decode('utf-8').split('\n')[:count]


def held_pushes(root):
    with open(os.path.join(root, 'Home', 'pushes.txt'), encoding='utf-8') as f:
        return f.read().split('\n')[:-1]


def left_unread(launch, probe):
    root = tempfile.mkdtemp(prefix='qel-push-')
    os.chmod(root, 0o700)
    path = os.path.join(root, 'control.sock')
    flag = os.path.join(root, 'Home', 'defer-later')
    log = open(os.path.join(root, 'launcher.log'), 'ab')

    def start():
        proc = subprocess.Popen([launch, '--root', root, probe, 'pushes'], stdout=log, stderr=log)
        return proc, connect(path, proc)

    def push(sock, text, expected):
        sock.sendall(('push "%s"\n' % text).encode('utf-8'))
        answer, = replies(sock, 1)
        assert answer == expected, '%s answered %r, not %r' % (text, answer, expected)

    try:
        os.makedirs(os.path.dirname(flag), exist_ok=True)
        open(flag, 'w').close()
        proc, sock = start()
        push(sock, 'later 1', 'ok unread')
        push(sock, 'now 1', 'ok')
        proc.send_signal(signal.SIGKILL)
        proc.wait()
        sock.close()
        # Still unable: the start puts the unread one back, a new one joins it.
        proc, sock = start()
        push(sock, 'later 2', 'ok unread')
        assert held_pushes(root) == ['now 1'], held_pushes(root)
        sock.sendall(b'app.terminate\n')
        replies(sock, 1)
        proc.wait(timeout=60)
        sock.close()
        os.remove(flag)
        proc, sock = start()
        sock.sendall(b'app.state\n')
        assert replies(sock, 1) == ['ok foreground'], 'the last start does not answer'
        held = held_pushes(root)
        unread = os.listdir(os.path.join(root, 'Messaging', 'Push', 'Unread'))
        sock.sendall(b'app.terminate\n')
        replies(sock, 1)
        proc.wait(timeout=60)
    finally:
        log.close()
    assert sorted(held) == ['later 1', 'later 2', 'now 1'], 'held after the last start: %r' % held
    assert unread == [], 'still unread: %r' % unread
    print('the pushes left unread were held once by the start that could take them')
    subprocess.call(['rm', '-rf', root])
    return 0


class Probe:
    """The probe of one host root, started and stopped as a user would."""

    def __init__(self, launch, probe):
        self.launch, self.probe = launch, probe
        self.root = tempfile.mkdtemp(prefix='qel-push-')
        os.chmod(self.root, 0o700)
        os.makedirs(self.home(), exist_ok=True)
        self.log = open(os.path.join(self.root, 'launcher.log'), 'ab')

    def home(self, name=''):
        return os.path.join(self.root, 'Home', name)

    def folder(self, name):
        path = os.path.join(self.root, 'Messaging', 'Push', name)
        return sorted(os.listdir(path)) if os.path.isdir(path) else []

    def start(self, mode, limit=None, disk=None):
        """The probe in its mode; with limit, each file it writes may grow
        to that many bytes; with disk (a full_disk.FullDisk), it meets
        that folder as the disk is."""
        def limited():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
        out = subprocess.DEVNULL if limit or disk else self.log
        return subprocess.Popen([self.launch, '--root', self.root, self.probe, mode], stdout=out, stderr=out,
                                preexec_fn=limited if limit else None, env=disk.env() if disk else None)

    def answering(self, proc):
        """A channel to the probe once it answers: its start's turns ran."""
        sock = connect(os.path.join(self.root, 'control.sock'), proc)
        sock.sendall(b'app.state\n')
        assert replies(sock, 1) == ['ok foreground'], 'the probe does not answer'
        return sock

    def stop(self, proc):
        sock = self.answering(proc)
        sock.sendall(b'app.terminate\n')
        replies(sock, 1)
        proc.wait(timeout=60)
        sock.close()

    def kill(self, proc):
        proc.send_signal(signal.SIGKILL)
        proc.wait()

    def spool(self, texts):
        """Pushes sent while no push manager listens, each answered "ok"."""
        proc = self.start('wait')
        sock = self.answering(proc)
        for text in texts:
            sock.sendall(('push "%s"\n' % text).encode('utf-8'))
            assert replies(sock, 1) == ['ok'], text
        sock.close()
        self.stop(proc)
        assert len(self.folder('Unread')) == len(texts), self.folder('Unread')

    def held(self):
        return held_pushes(self.root) if os.path.exists(self.home('pushes.txt')) else []

    def close(self):
        self.log.close()
        subprocess.call(['rm', '-rf', self.root])


def handed_again(launch, probe):
    run = Probe(launch, probe)
    texts = ['handed %d' % i for i in range(3)]
    run.spool(texts)
    # Killed in the turn that took them: handed out again at the next start.
    open(run.home('stall-after-unread'), 'w').close()
    proc = run.start('pushes')
    end = time.monotonic() + 120
    while not os.path.exists(run.home('unread-taken')):
        assert proc.poll() is None and time.monotonic() < end, 'the probe did not take the unread pushes'
        time.sleep(0.05)
    run.kill(proc)
    os.remove(run.home('stall-after-unread'))
    assert run.held() == texts, run.held()
    assert len(run.folder('Unread') + run.folder('Delivering')) == 3, 'the kill lost what was handed out'
    # A start whose turn ended took them: a kill after it hands out nothing.
    proc = run.start('pushes')
    run.answering(proc).close()
    run.kill(proc)
    assert run.held() == texts * 2, 'after the kill in the turn: %r' % run.held()
    assert run.folder('Unread') == [] and run.folder('Delivering') == [], 'left after a turn'
    # Nor does a stop after a push spooled once more.
    run.spool(['handed 3'])
    run.stop(run.start('pushes'))
    run.stop(run.start('pushes'))
    assert run.held() == texts * 2 + ['handed 3'], 'after a stop: %r' % run.held()
    assert run.folder('Unread') == [] and run.folder('Delivering') == [], 'left after a stop'
    print('the unread pushes a kill cut were handed out again; each taken once by a run that went on')
    run.close()
    return 0


def put_back_on_a_full_disk(launch, probe):
    # The launcher is <build>/tools/launcher/qel-launch.
    build = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(launch))))
    for kind in ('a file-size limit', 'a really full disk'):
        run = Probe(launch, probe)
        text = 'later ' + 'x' * 1500
        run.spool([text])
        # The probe cannot take it and puts it back while 1024 bytes are free.
        open(run.home('defer-later'), 'w').close()
        if kind == 'a file-size limit':
            run.stop(run.start('pushes', limit=1024))
        else:
            with full_disk.FullDisk(run.root, build) as disk:
                disk.fill(1024)
                run.stop(run.start('pushes', disk=disk))
        assert len(run.folder('Unread')) == 1, 'put back on %s: %r' % (kind, run.folder('Unread'))
        os.remove(run.home('defer-later'))
        run.stop(run.start('pushes'))
        assert run.held() == [text], 'held after %s: %r' % (kind, run.held())
        assert run.folder('Unread') == [] and run.folder('Delivering') == [], 'left over after %s' % kind
        print('the push put back on %s was taken once by the next start' % kind)
        run.close()
    return 0


def main(launch, probe, mode=None):
    if mode == 'unread':
        return left_unread(launch, probe)
    if mode == 'handed':
        return handed_again(launch, probe)
    if mode == 'putback':
        return put_back_on_a_full_disk(launch, probe)
    root = tempfile.mkdtemp(prefix='qel-push-')
    os.chmod(root, 0o700)
    path = os.path.join(root, 'control.sock')
    log = open(os.path.join(root, 'launcher.log'), 'ab')
    acknowledged = []

    def start():
        proc = subprocess.Popen([launch, '--root', root, probe, 'pushes'], stdout=log, stderr=log)
        return proc, connect(path, proc)

    try:
        for round_ in range(ROUNDS):
            proc, sock = start()
            # One push a run, or three sent in one write; the kill comes as
            # soon as the last "ok" is read.
            texts = ['push %d.%d' % (round_, i) for i in range(3 if round_ % 3 == 2 else 1)]
            sock.sendall(''.join('push "%s"\n' % t for t in texts).encode('utf-8'))
            answers = replies(sock, len(texts))
            proc.send_signal(signal.SIGKILL)
            proc.wait()
            sock.close()
            for text, answer in zip(texts, answers):
                if answer == 'ok':
                    acknowledged.append(text)
                else:
                    print('not acknowledged: %s: %r' % (text, answer))
        proc, sock = start()
        sock.sendall(b'app.state\n')
        assert replies(sock, 1) == ['ok foreground'], 'the last start does not answer'
        held = held_pushes(root)
        sock.sendall(b'app.terminate\n')
        replies(sock, 1)
        proc.wait(timeout=60)
    finally:
        log.close()
    assert len(acknowledged) >= ROUNDS, 'too few pushes acknowledged: %r' % acknowledged
    for text in acknowledged:
        assert held.count(text) == 1, '%s is held %d times (held: %r)' % (text, held.count(text), held)
    print('%d acknowledged pushes, each held once after %d kills' % (len(acknowledged), ROUNDS))
    subprocess.call(['rm', '-rf', root])
    return 0


if __name__ == '__main__':
    sys.exit(main(*sys.argv[1:4]))
