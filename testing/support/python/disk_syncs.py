"""What the scripts that count a deliverable's disk syncs share: the calls
that make the disk sync, the strace command that records them with the
file each synced, the traced launcher's control channel, a trace's sync
lines, the command line of a script that counts one deliverable of
several, and whether strace can trace on this machine at all (a script
that cannot measure exits NOT_MEASURED, its test's SKIP_RETURN_CODE).
Each script keeps its own journey and bound.

    sys.path.insert(0, os.path.join(TREE, 'testing', 'support', 'python'))
    import disk_syncs

The functions that need control_session import it themselves: importing it
judges the windows of the script's session, which a script that only asks
cannot_trace (a kill test of a service) does not ask for.
"""

import argparse
import os
import re
import subprocess
import time

SYNCS = ('fsync', 'fdatasync', 'syncfs', 'sync_file_range', 'msync')
NOT_MEASURED = 77
_SYNC_CALL = re.compile(r'\b(%s)\(' % '|'.join(SYNCS))


def strace(trace, calls=SYNCS):
    """The words to put before a command to record its calls `calls`, of
    every thread and child (-f), into the file `trace`, each with the path
    of the files it names (-y)."""
    return ['strace', '-f', '-qq', '-y', '-o', trace, '-e', 'trace=' + ','.join(calls)]


def traced_launcher(trace, build, library, root, resources):
    """The host launcher of `build` running deliverable `library` (its name
    without lib and .so) in host root `root`, its syncs recorded in `trace`."""
    launcher = os.path.join(build, 'tools', 'launcher', 'qel-launch')
    lib = os.path.join(build, 'apps', 'lib%s.so' % library)
    return strace(trace) + [launcher, '--root', root, '--res', resources, lib]


def control_channel(path, proc, deadline):
    """The control channel at `path` of the launcher `proc`, once it is
    there; RuntimeError when the launcher ends first or at `deadline` (a
    time.monotonic() value)."""
    import control_session
    while True:
        if proc.poll() is not None:
            raise RuntimeError('ended (exit %d) before its control channel appeared' % proc.returncode)
        if time.monotonic() > deadline:
            raise RuntimeError('no control channel within the start\'s deadline')
        try:
            return control_session.ctl.Channel(path)
        except OSError:
            time.sleep(0.05)


def sync_lines(trace):
    """The lines of the trace where a sync call begins."""
    with open(trace, encoding='utf-8', errors='replace') as f:
        return [line for line in f if _SYNC_CALL.search(line)]


def cannot_trace(script, skipped='not measured'):
    """False when strace can trace here; else True, once `script` said so
    and that it is `skipped`."""
    try:
        if subprocess.run(['strace', '-qq', '-e', 'trace=none', 'true'], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0:
            return False
    except OSError:
        pass
    print('%s: strace cannot trace here (no strace, or no ptrace): %s' % (script, skipped))
    return True


def command_line(script, deliverables):
    """The command line of `script`, which counts the syncs of one of
    `deliverables`: the build folder, the deliverable and --show (print
    every sync line); the windows that deliverable opens are judged by its
    own expected findings. None, once said, when strace cannot trace here."""
    import control_session
    parser = argparse.ArgumentParser()
    parser.add_argument('build')
    parser.add_argument('app', choices=sorted(deliverables))
    parser.add_argument('--show', action='store_true')
    options = parser.parse_args()
    control_session.judge_windows_of(control_session.deliverable_folder(options.app))
    return None if cannot_trace(script) else options
