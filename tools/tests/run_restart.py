#!/usr/bin/python3
"""run_restart.py BUILD APP

A start of APP that a kill -9 cut does not spoil the next. APP starts as
tools/run starts it (from build folder BUILD, on a fresh QEL_HOME) three
times in one root: the first application is killed with SIGKILL as soon as
its control socket appears (the socket file stays behind), the second once
its demo data is partly in (for an application that gets none: once its
first screen shows), the third once the demo is ready (for the sharing
demo: its contents delivered too), after the checks. No start may print,
before it is killed, what a tools/ctl step or a demo peer's push says when
it cannot reach the application, and the demo contacts tools/run adds are
each in the address book once. What a run prints after the kill (a demo
peer's push meeting the killed application) is the kill's doing, not the
start's: the next start delivers it again.
"""

import json
import os
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import readme_journeys as journeys  # noqa: E402
import run_stop  # noqa: E402

TREE = journeys.TREE
# What tools/ctl and its socket say when the application is not there.
ERROR_TEXTS = ('tools/ctl:', 'cannot reach', 'Connection refused', 'No such file or directory')


def messenger_contacts():
    book = subprocess.run(['/usr/bin/python3', os.path.join(TREE, 'testing', 'fixtures', 'messenger', 'demo',
                                                            'demo_users.py'), '--book'],
                          stdout=subprocess.PIPE, check=True).stdout.decode('utf-8')
    return [' '.join(line.split()[:2]) for line in book.split('\n') if line.strip()]


def contents_delivered(root):
    """Whether the content-service emulator handed the demo contents to
    the application (its kept state says so once the pushes were taken)."""
    try:
        with open(os.path.join(root, 'demo', 'content-service.json'), encoding='utf-8') as f:
            return bool(json.load(f).get('demo_delivered'))
    except (OSError, ValueError):
        return False


# Per application: the demo contacts tools/run adds, the file it writes
# once they are all in, and what else says the demo is all in.
DEMO = {
    'messenger': (messenger_contacts, 'demo-ready', None),
    'sharing': (lambda: ['Fin Moss', 'Gus Lane'], os.path.join('demo', 'contacts-added'), contents_delivered),
    'music': (lambda: [], None, None),
}


def application_pid(session):
    """The host launcher started by the tools/run of that session."""
    return next((pid for pid, process in run_stop.processes().items()
                 if process.name == 'qel-launch' and process.session == session), None)


def contacts(root):
    """Display names in the address book, as pim list gives them."""
    reply = journeys.ctl(root, 'pim list')
    if not reply.startswith('ok'):
        return None
    names = []
    for item in reply[2:].split(';'):
        if ' "' in item:
            names.append(item[item.index(' "') + 2:item.rindex('"')])
    return names


def until(test, proc, what):
    deadline = time.monotonic() + journeys.START_SECONDS
    while time.monotonic() < deadline:
        if test():
            return
        if proc.poll() is not None:
            raise RuntimeError('tools/run ended (exit code %d) before %s' % (proc.returncode, what))
        time.sleep(0.05)
    raise RuntimeError('not %s after %d s' % (what, journeys.START_SECONDS))


def error_lines(output):
    """Lines of a run's output that name an unreachable application; the
    end of the application's log that tools/run shows after a failed run
    is the application's own and is left out."""
    lines = output.split('\n')
    found = []
    skip = 0
    for line in lines:
        if skip:
            skip -= 1
            continue
        if line.startswith('tools/run: ') and 'the end of' in line:
            skip = 20
            continue
        if any(text in line for text in ERROR_TEXTS):
            found.append(line)
    return found


def main(build, app):
    journeys.control_session.judge_windows_of(journeys.control_session.deliverable_folder(app))
    wanted, marker, delivered = DEMO[app]
    wanted = wanted()
    work = tempfile.mkdtemp(prefix='qel-restart-%s-' % app)
    home = os.path.join(work, 'home')
    root = os.path.join(home, app)
    env = dict(os.environ, QEL_HOME=home, QEL_RUN_BUILD=os.path.abspath(build))
    failures = []
    for round_ in range(3):
        log_path = os.path.join(work, 'run-%d.log' % round_)
        before_kill = None   # how much of the log the start wrote before the kill
        with open(log_path, 'wb') as log:
            proc = subprocess.Popen([os.path.join(TREE, 'tools', 'run'), app], cwd=TREE, env=env,
                                    stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                                    start_new_session=True)
        try:
            if round_ == 0:
                until(lambda: os.path.exists(os.path.join(root, 'control.sock')), proc, 'its control socket is made')
            elif round_ == 1 and wanted:
                until(lambda: bool(set(contacts(root) or []) & set(wanted)), proc, 'a demo contact is in')
            else:
                journeys.wait_until_up(root, proc, journeys.kind_of(app))
            if round_ == 2:
                if marker:
                    until(lambda: os.path.exists(os.path.join(root, marker)), proc, 'the demo is ready')
                if delivered:
                    until(lambda: delivered(root), proc, 'the demo contents are delivered')
                names = contacts(root) or []
                for name in wanted:
                    if names.count(name) != 1:
                        failures.append('the demo contact %s is in the address book %d times (%r)'
                                        % (name, names.count(name), names))
            pid = application_pid(proc.pid)
            if pid is None:
                raise RuntimeError('no application runs under tools/run')
            before_kill = os.path.getsize(log_path)
            os.kill(pid, signal.SIGKILL)
            proc.wait(120)
        except (RuntimeError, OSError, subprocess.TimeoutExpired) as error:
            failures.append('start %d: %s' % (round_ + 1, error))
        finally:
            if proc.poll() is None:
                journeys.stop(proc)
        with open(log_path, 'rb') as log:
            written = log.read()
        output = written.decode('utf-8', 'replace')
        found = error_lines(written[:before_kill].decode('utf-8', 'replace'))
        if found:
            failures.append('start %d printed before it was killed:\n  %s' % (round_ + 1, '\n  '.join(found)))
        if failures:
            print('run_restart: %s: the output of start %d:\n%s' % (app, round_ + 1, output[-4000:]))
            break
    if failures:
        print('run_restart: %s:\n%s' % (app, '\n'.join(failures)))
        return 1
    print('run_restart: %s: three starts, each killed, said nothing of an unreachable application; '
          'demo contacts each once: %s' % (app, ', '.join(wanted) or 'none'))
    subprocess.call(['rm', '-rf', work])
    return 0


if __name__ == '__main__':
    if len(sys.argv) != 3:
        sys.stderr.write(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2]))
