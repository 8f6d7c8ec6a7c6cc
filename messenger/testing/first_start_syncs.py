#!/usr/bin/python3
"""first_start_syncs.py BUILD [--most N] [--show]

The messenger's first start after install, as a user starts it: the host
launcher in a fresh host root, traced by strace from its start until the
first form is drawn. Counts the calls that make the disk sync (fsync,
fdatasync, syncfs, sync_file_range, msync), those of its store (qmr.db and
its journal) apart, and fails when the store made more than N (default 8):
the store writes its new file's header and then makes its whole schema in
one transaction, each a few syncs (the journal, its folder, the file).
Exit status 77 when strace cannot trace on this machine.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, 'testing', 'support', 'python'))
import control_session  # noqa: E402,F401  (judges the windows the start opens)
import disk_syncs  # noqa: E402
START_SECONDS = 180


def first_form(channel, deadline):
    while time.monotonic() < deadline:
        reply = channel.ask('ui dump')
        if reply.startswith('ok') and ' current' in reply:
            return
        time.sleep(0.05)
    raise RuntimeError('no form after %d s' % START_SECONDS)


def traced_start(build):
    """The sync calls of a first start up to its first form, each with the
    path of what it synced (strace -y)."""
    root = tempfile.mkdtemp(prefix='parlo-first-start-')
    trace = os.path.join(root, 'syncs.trace')
    command = disk_syncs.traced_launcher(trace, build, 'Parlo', root, os.path.join(ROOT, 'messenger', 'res'))
    proc = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        deadline = time.monotonic() + START_SECONDS
        channel = disk_syncs.control_channel(os.path.join(root, 'control.sock'), proc, deadline)
        first_form(channel, deadline)
        lines = disk_syncs.sync_lines(trace)  # before the end, which saves the settings again
        channel.ask('app.terminate')
        proc.wait(timeout=60)
        return lines
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        shutil.rmtree(root, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('build')
    parser.add_argument('--most', type=int, default=8)
    parser.add_argument('--show', action='store_true')
    options = parser.parse_args()
    if disk_syncs.cannot_trace('first_start_syncs'):
        return disk_syncs.NOT_MEASURED
    lines = traced_start(os.path.abspath(options.build))
    # The store's file, its journal and the folder the journal is made in.
    store = [line for line in lines if '/Home/qmr.db' in line or '/Home>)' in line]
    if options.show:
        sys.stdout.write(''.join(lines))
    print('first start to the first form: %d syncs, %d of them the store\'s (at most %d)'
          % (len(lines), len(store), options.most))
    return 0 if len(store) <= options.most else 1


if __name__ == '__main__':
    sys.exit(main())
