#!/usr/bin/python3
"""Back-to-back terminate and restart cycles under the host launcher: each
start brings up the control channel, whether the next start follows the
old run's exit or only its answer to app.terminate (the old run still
ending, whose end must leave the new channel in place). How fast a start
answers is the start benchmarks' question; the wait for each is generous.
On a failure the launcher's exit code and its log are kept and printed.

pelago_restart_cycles.py LAUNCHER LIBRARY RES [CYCLES]
"""

import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

import pelago_end_to_end as e2e

cs = e2e.cs
WAIT = 60   # seconds a start may take to answer before the cycle fails


def answering(path):
    """True once the control channel at path answers."""
    try:
        channel = e2e.ctl.Channel(path)
    except OSError:
        return False
    try:
        return channel.ask('app.state').startswith('ok')
    except (OSError, ConnectionError):
        return False
    finally:
        channel.sock.close()


def main():
    launcher, library, res = sys.argv[1:4]
    cycles = int(sys.argv[4]) if len(sys.argv) > 4 else 50
    root = tempfile.mkdtemp(prefix='pelago-cycles-')
    server = cs.make_server(cs.State(e2e.SECRET, None))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    socket_path = os.path.join(root, 'control.sock')
    env = dict(os.environ, QEL_SERVER_AUTH_SECRET=e2e.SECRET)
    running = []
    failed = None
    try:
        e2e.signed_in_root(root, server)
        previous = None
        for cycle in range(cycles):
            log_path = os.path.join(root, 'launcher-%02d.log' % cycle)
            log = open(log_path, 'wb')
            deadline = time.monotonic() + WAIT
            proc = subprocess.Popen([launcher, '--root', root, '--res', res, library], stdout=log,
                                    stderr=subprocess.STDOUT, env=env)
            log.close()
            running.append(proc)
            while not answering(socket_path) and proc.poll() is None and time.monotonic() < deadline:
                time.sleep(0.01)
            # The run before, when it was still ending, has ended now and
            # must have left this run's channel in place.
            if previous is not None and previous.wait(timeout=60) != 0:
                failed = (cycle - 1, previous, os.path.join(root, 'launcher-%02d.log' % (cycle - 1)))
                break
            if not answering(socket_path):
                failed = (cycle, proc, log_path)
                break
            channel = e2e.ctl.Channel(socket_path)
            assert channel.ask('app.terminate').startswith('ok')
            channel.sock.close()
            # Odd cycles wait for the exit; even ones start the next run
            # while this one still ends.
            previous = proc
            if cycle % 2 and proc.wait(timeout=60) != 0:
                failed = (cycle, proc, log_path)
                break
        if failed:
            cycle, proc, log_path = failed
            try:
                code = proc.wait(timeout=60)
            except subprocess.TimeoutExpired:
                code = 'still running'
            print('pelago restart cycles: cycle %d: no control channel (socket file %s), '
                  'launcher exit code %s; log kept in %s' %
                  (cycle, 'there' if os.path.exists(socket_path) else 'missing', code, log_path),
                  file=sys.stderr)
            control_session_tail(log_path)
            return 1
        for proc in running:
            code = proc.wait(timeout=60)
            if code != 0:
                print('pelago restart cycles: a run ended with %d' % code, file=sys.stderr)
                return 1
        print('pelago restart cycles: %d cycles passed' % cycles)
        return 0
    finally:
        e2e.control_session.stop_processes(running)
        server.shutdown()
        if failed is None and not os.environ.get('PELAGO_KEEP'):
            shutil.rmtree(root, ignore_errors=True)


def control_session_tail(path):
    e2e.control_session.print_log_tail(os.path.dirname(path), os.path.basename(path))


if __name__ == '__main__':
    sys.exit(main())
