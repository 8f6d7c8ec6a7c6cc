#!/usr/bin/python3
"""A push the host's stand-in answers "ok" is the application's: the probe
application (which keeps every push it hears as a synced line) is killed
right after each "ok", in many runs on one host root, and after the last
start holds every acknowledged push exactly once.

    push_acknowledged.py QEL_LAUNCH PROBE_LIBRARY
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


def main(launch, probe):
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
        with open(os.path.join(root, 'Home', 'pushes.txt'), encoding='utf-8') as f:
            held = f.read().split('\n')[:-1]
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
    sys.exit(main(*sys.argv[1:3]))
