#!/usr/bin/python3
"""A push the host's stand-in answers "ok" is the application's: the probe
application (which keeps every push it hears as a synced line) is killed
right after each "ok", in many runs on one host root, and after the last
start holds every acknowledged push exactly once. With "unread": a push
the probe leaves unread (as when its storage is full) is answered
"ok unread", outlives a kill and a stop, and is held once by the first
start that takes it.

    push_acknowledged.py QEL_LAUNCH PROBE_LIBRARY [unread]
"""

import os
import signal
import socket
import subprocess
import sys
import tempfile
import time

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


def main(launch, probe, mode=None):
    if mode == 'unread':
        return left_unread(launch, probe)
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
