#!/usr/bin/python3
"""tools/ctl waits for the control channel of a run that is starting (the
run.pid of the root names a live process) before it says the application
cannot be reached: a command, and a block of lines with ui wait among them,
sent before the application listens are answered once it does. Without a
run, with a run.pid a killed run left, with --no-wait, once the run ends,
or when the channel is there and refuses (its application ended), it says
at once that the application is not reachable; a run that never opens the
channel is told so after the wait."""

import importlib.machinery
import os
import socket
import subprocess
import sys
import tempfile
import threading
import time

TREE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CTL = os.path.join(TREE, 'tools', 'ctl')
ctl = importlib.machinery.SourceFileLoader('ctl', CTL).load_module()
UNREACHABLE = '(is the application running?)'


class Application:
    """A control channel at root/control.sock answering "ok <line>"."""

    def __init__(self, root):
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.listener.bind(os.path.join(root, 'control.sock'))
        self.listener.listen(4)
        threading.Thread(target=self.serve, daemon=True).start()

    def serve(self):
        while True:
            try:
                conn, _ = self.listener.accept()
            except OSError:
                return
            with conn, conn.makefile('rwb') as f:
                for line in f:
                    f.write(b'ok ' + line.rstrip(b'\n') + b'\n')
                    f.flush()

    def close(self):
        self.listener.close()


def waiting(process):
    """True once the ctl process pauses between its tries (it met no
    channel at least once)."""
    try:
        with open('/proc/%d/wchan' % process.pid) as f:
            return 'nanosleep' in f.read()
    except OSError:
        return False


def wait_for(what, check, seconds=60):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if check():
            return
        time.sleep(0.02)
    raise AssertionError('timed out waiting for ' + what)


def refusing_socket(root):
    """A socket file nothing listens on, as an application that ended
    leaves it."""
    sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    sock.bind(os.path.join(root, 'control.sock'))
    sock.close()


def run_case(name, run, args, stdin, meanwhile, status, out, err):
    """One case: the root's run ('alive', 'gone' or None; 'alive, refusing'
    with a channel that refuses), ctl's words and input, what happens while
    it runs ('listen', 'end run' or None), and the exit status and texts it
    must give."""
    with tempfile.TemporaryDirectory() as root:
        if run == 'alive, refusing':
            refusing_socket(root)
        sleeper = subprocess.Popen(['sleep', '120'])
        try:
            if run == 'gone':
                sleeper.kill()
                sleeper.wait()
            if run:
                start = ctl.process_start(sleeper.pid) or 'gone'
                with open(os.path.join(root, 'run.pid'), 'w') as f:
                    f.write('%d %s\n' % (sleeper.pid, start))
            done = subprocess.Popen([sys.executable, CTL] + args[:1] + ['--root', root] + args[1:],
                                    stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            app = None
            if meanwhile:
                wait_for('tools/ctl to wait for the channel', lambda: waiting(done) or done.poll() is not None)
                if meanwhile == 'listen':
                    app = Application(root)
                else:
                    sleeper.kill()
                    sleeper.wait()
            got_out, got_err = done.communicate(stdin, timeout=60)
            if app:
                app.close()
        finally:
            sleeper.kill()
            sleeper.wait()
    failures = []
    if done.returncode != status:
        failures.append('exit status %d, expected %d' % (done.returncode, status))
    if got_out != out:
        failures.append('printed %r, expected %r' % (got_out, out))
    if err not in got_err:
        failures.append('said %r, expected %r in it' % (got_err, err))
    return ['%s: %s' % (name, f) for f in failures]


CASES = [
    ('a command before the application listens', 'alive', [], 'help\n', 'listen', 0, 'ok help\n', ''),
    ('a block with ui wait in it', 'alive', [], 'ui wait IDC_SEND\nui tap IDC_SEND\n', 'listen', 0,
     'ok ui wait IDC_SEND\nok ui tap IDC_SEND\n', ''),
    ('no run', None, [], 'help\n', None, 2, '', UNREACHABLE),
    ('a run.pid a killed run left', 'gone', [], 'help\n', None, 2, '', UNREACHABLE),
    ('--no-wait while the run starts', 'alive', ['--no-wait'], 'help\n', None, 2, '', UNREACHABLE),
    ('the run ends before it listens', 'alive', [], 'help\n', 'end run', 2, '', UNREACHABLE),
    ('a channel that refuses while the run goes on', 'alive, refusing', [], 'help\n', None, 2, '', UNREACHABLE),
    ('a run that never listens', 'alive', [], 'help\n', None, 2, '',
     'did not open it in %.0f s' % ctl.STARTING_WAIT),
]


def main():
    failures = []
    for case in CASES:
        failures += run_case(*case)
    for failure in failures:
        print('FAILED: ' + failure, file=sys.stderr)
    print('session %s' % ('failed' if failures else 'passed'))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
