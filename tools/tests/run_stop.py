#!/usr/bin/python3
"""run_stop.py BUILD APP TERM|INT|CTRL-C

A second tools/run APP on the root of a running one changes nothing, and
a signal to tools/run alone ends everything it started. APP starts as
tools/run starts it (from build folder BUILD, on a fresh QEL_HOME). Once
it is up, a second tools/run APP on the same root must end at once saying
that APP is already running there, having started nothing and changed no
file of the root (but what the running application and its peers write
themselves: logs and stores), the first one still answering. Then the
signal goes to the first tools/run process only (as a run started in the
background from another shell is stopped by its process id, which reaches
none of its children). tools/run must end, and then no process it started
may be left (the application, its demo peers and helpers), nor any other
process naming the run's folder; the application must have stopped as
app.terminate stops it (its control socket and the sync engine's ports file
removed). CTRL-C sends INT to the run's whole process group instead, as the
terminal does on Ctrl-C, so that the demo peers get it too: besides the
above, nothing of the run may then print a Python traceback.
"""

import collections
import os
import re
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import readme_journeys as journeys  # noqa: E402

TREE = journeys.TREE
END_SECONDS = 60   # tools/run waits ten seconds for what it started, then kills it


Process = collections.namedtuple('Process', 'ppid session start name command')


def processes():
    """pid -> Process of every process but zombies."""
    found = {}
    for entry in os.listdir('/proc'):
        if not entry.isdigit():
            continue
        try:
            with open('/proc/%s/stat' % entry, encoding='utf-8', errors='replace') as f:
                stat = f.read()
            with open('/proc/%s/cmdline' % entry, 'rb') as f:
                command = f.read().replace(b'\0', b' ').decode('utf-8', 'replace').strip()
        except OSError:
            continue
        name = stat[stat.index('(') + 1:stat.rindex(')')]
        fields = stat[stat.rindex(')') + 2:].split()
        if fields[0] == 'Z':
            continue
        found[int(entry)] = Process(int(fields[1]), int(fields[3]), fields[19], name, command)
    return found


def tree(pid):
    """The process and those under it now, as (pid, start time, command)."""
    table = processes()
    if pid not in table:
        return []
    below, todo = [], [pid]
    while todo:
        parent = todo.pop()
        below.append((parent, table[parent].start, table[parent].command or table[parent].name))
        todo += [child for child, process in table.items() if process.ppid == parent]
    return below


def left_over(started, work):
    """What is still there: a process started under the run (the same pid
    and start time) or one whose command line names the run's folder."""
    table = processes()
    left = ['%d %s' % (pid, command) for pid, start, command in started
            if pid in table and table[pid].start == start]
    left += ['%d %s' % (pid, process.command) for pid, process in table.items()
             if work in process.command and pid != os.getpid() and '%d %s' % (pid, process.command) not in left]
    return left


# What a running application and its demo peers write themselves: logs,
# stores and records.
OWN_WRITES = re.compile(r'(^|/)(Log|logs)/|\.(log|jsonl|txt|out)$|\.db(-wal|-shm|-journal)?$')
SECOND_START_SECONDS = 120   # its build step finds nothing to do; tools/deps and ninja still look


def snapshot(root):
    """Every path of the root but the application's own writes: its inode,
    and a file's time and size."""
    files = {}
    for base, dirs, names in os.walk(root):
        for name in dirs + names:
            path = os.path.join(base, name)
            relative = os.path.relpath(path, root)
            if not OWN_WRITES.search(relative):
                info = os.lstat(path)
                # A folder's own time changes with what the application adds to it.
                files[relative] = (info.st_ino,) if name in dirs else (info.st_ino, info.st_mtime_ns, info.st_size)
    return files


def settled(run, root):
    """The root's snapshot once the run has done what it does after its
    application is up (demo contacts, a media scan) and nothing has changed
    for a second (a minute at most)."""
    deadline = time.monotonic() + 60
    last = (snapshot(root), sorted(pid for pid, _, _ in tree(run)))
    while time.monotonic() < deadline:
        time.sleep(0.5)
        now = (snapshot(root), sorted(pid for pid, _, _ in tree(run)))
        if now == last:
            time.sleep(0.5)
            if (snapshot(root), sorted(pid for pid, _, _ in tree(run))) == now:
                break
        last = now
    return last[0]


def second_start(app, root, env, work, run):
    """Failures of a second tools/run APP on the root of the running one."""
    before = settled(run, root)
    running = set(processes())
    failures = []
    proc = subprocess.Popen([os.path.join(TREE, 'tools', 'run'), app], cwd=TREE, env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, start_new_session=True)
    try:
        output = proc.communicate(timeout=SECOND_START_SECONDS)[0].decode('utf-8', 'replace')
    except subprocess.TimeoutExpired:
        journeys.stop(proc)
        return ['a second tools/run %s on the running root still ran after %d s' % (app, SECOND_START_SECONDS)]
    said = 'tools/run: %s is already running in %s' % (app, root)
    if proc.returncode == 0 or said not in output:
        failures.append('a second tools/run %s ended with %d without saying "%s ...":\n%s'
                        % (app, proc.returncode, said, output[-2000:]))
    after = snapshot(root)
    changed = sorted(p for p in set(before) | set(after) if before.get(p) != after.get(p))
    if changed:
        failures.append('a second tools/run %s changed the root: %s' % (app, ', '.join(changed[:10])))
    started = ['%d %s' % (pid, p.command) for pid, p in processes().items() if pid not in running and work in p.command]
    if started:
        failures.append('a second tools/run %s left processes running:\n  %s' % (app, '\n  '.join(started)))
    if not journeys.ctl(root, 'help').startswith('ok'):
        failures.append('the running %s no longer answers after a second tools/run' % app)
    return failures


# What an application's stop removes from its root, and a process that
# ended where it stood leaves: the control channel's socket, the sync
# engine's file of the ports it listens on.
STOP_REMOVES = ('control.sock', 'Home/jexports.ini')


def unclean_stop(root):
    """Failures of the application's stop: what a stop removes is gone (the
    launcher's TERM from tools/run stopped it as app.terminate does)."""
    left = [name for name in STOP_REMOVES if os.path.lexists(os.path.join(root, name))]
    return ['the application did not stop as app.terminate stops it: %s stayed in its root' % ', '.join(left)
            ] if left else []


def main(build, app, signame):
    journeys.control_session.judge_windows_of(journeys.control_session.deliverable_folder(app))
    work = tempfile.mkdtemp(prefix='qel-stop-%s-' % app)
    home = os.path.join(work, 'home')
    root = os.path.join(home, app)
    env = dict(os.environ, QEL_HOME=home, QEL_RUN_BUILD=os.path.abspath(build), QEL_SYNC_IPC_PORTS='0 0 0',
               QEL_STORE_AGENT_PORTS='0,0')
    log_path = os.path.join(work, 'run.log')
    with open(log_path, 'wb') as log:
        proc = subprocess.Popen([os.path.join(TREE, 'tools', 'run'), app], cwd=TREE, env=env,
                                stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                                start_new_session=True)
    failures = []
    started = []
    try:
        journeys.wait_until_up(root, proc, journeys.kind_of(app))
        # tools/run itself too: the branches with nothing beside the
        # application make it the launcher.
        started = tree(proc.pid)
        if not any(command.split(' ')[0].endswith('qel-launch') for _, _, command in started):
            failures.append('no application runs under tools/run: %r' % started)
        failures += second_start(app, root, env, work, proc.pid)
        if signame == 'CTRL-C':
            os.killpg(proc.pid, signal.SIGINT)
        else:
            os.kill(proc.pid, getattr(signal, 'SIG' + signame))
        try:
            proc.wait(END_SECONDS)
        except subprocess.TimeoutExpired:
            failures.append('tools/run did not end within %d s of its %s' % (END_SECONDS, signame))
        # What a killed process held may take a moment to go.
        deadline = time.monotonic() + 10
        left = left_over(started, work)
        while left and time.monotonic() < deadline:
            time.sleep(0.2)
            left = left_over(started, work)
        if left:
            failures.append('left running after tools/run ended:\n  ' + '\n  '.join(left))
        failures += unclean_stop(root)
    except (RuntimeError, OSError) as error:
        failures.append(str(error))
    finally:
        if proc.poll() is None:
            journeys.stop(proc)
        for line in left_over(started, work):   # nothing stays behind the test
            try:
                os.kill(int(line.split(' ')[0]), signal.SIGKILL)
            except OSError:
                pass
    with open(log_path, 'rb') as log:
        output = log.read().decode('utf-8', 'replace')
    if signame == 'CTRL-C' and 'Traceback (most recent call last)' in output:
        failures.append('something the run started printed a Python traceback on Ctrl-C')
    if failures:
        print('run_stop: %s: the output of tools/run:\n%s' % (app, output[-4000:]))
        print('run_stop: %s, %s:\n%s' % (app, signame, '\n'.join(failures)))
        return 1
    print('run_stop: %s: tools/run ended on %s (status %d) and left nothing running: %s'
          % (app, signame, proc.returncode, ', '.join(os.path.basename(c.split(' ')[0]) for _, _, c in started[1:])))
    subprocess.call(['rm', '-rf', work])
    return 0


if __name__ == '__main__':
    if len(sys.argv) != 4 or sys.argv[3] not in ('TERM', 'INT', 'CTRL-C'):
        sys.stderr.write(__doc__)
        sys.exit(2)
    sys.exit(main(*sys.argv[1:4]))
