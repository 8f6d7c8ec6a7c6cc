#!/usr/bin/python3
"""The top README's syncengine journey after a first start killed while
the demo adds its account: `tools/run syncengine` on a fresh QEL_HOME, the
relay's answers held by the fault proxy (QEL_SYNC_FAULT_PROXY_MODE=hold) so
that the account stays half-made; once the engine holds it, the whole run
is killed (SIGKILL to every process of it) and, as soon as none is left
running (the run's own process not yet reaped), the journey runs as
readme_journey_syncengine runs it: tools/run started again (it must start
at once), the block pasted whole, every line answering ok and the status
showing the demo account and eve's active.

syncengine_first_start_killed_journey_session.py BUILD
"""

import os
import signal
import subprocess
import sys
import time

TREE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(TREE, "tools", "tests"))
sys.path.insert(0, os.path.join(TREE, "testing", "peers", "ipc"))
import readme_journeys  # noqa: E402
import syncengine_demo as demo  # noqa: E402

DEADLINE = 180
# The killed first runs, reaped at the end.
KILLED = []


def demo_account_held(root):
    """Whether the root's engine holds the demo's account (in whatever
    state)."""
    ports = demo.root_ports(root)
    if not ports or not ports[1]:
        return False
    try:
        client = demo.Demo(ports[1], None, 10)
        known = client.call("Application.GetAccounts", [None, None]) or []
        client.client.close()
    except (OSError, SystemExit):
        return False
    return any(isinstance(k, dict) and k.get(demo.ACCOUNT_USER) == demo.DEMO_USER for k in known)


def kill_first_start(root, env, say):
    """The first start, killed whole while the demo adds its account."""
    held = dict(env, QEL_SYNC_FAULT_PROXY="1", QEL_SYNC_FAULT_PROXY_MODE="hold")
    os.makedirs(os.path.dirname(root), exist_ok=True)
    with open(os.path.join(os.path.dirname(root), "first-run.log"), "wb") as log:
        run = subprocess.Popen([os.path.join(TREE, "tools", "run"), "syncengine"], cwd=TREE, env=held,
                               stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
    try:
        deadline = time.monotonic() + DEADLINE
        while not demo_account_held(root):
            if run.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError("the first start never held the demo account half-added (run ended: %s)"
                                   % run.poll())
            time.sleep(0.1)
        if demo.first_sync(root) != "running":
            raise RuntimeError("the demo's first sync is %r, not running, at the kill" % demo.first_sync(root))
    finally:
        os.killpg(run.pid, signal.SIGKILL)
        KILLED.append(run)
    # Every process of the run ended; the run's own is left unreaped (its
    # status not taken yet, as a starter that has not waited leaves it),
    # and the next start must not take it for a run that goes on.
    deadline = time.monotonic() + DEADLINE
    while live_processes_of(run.pid):
        if time.monotonic() > deadline:
            raise RuntimeError("processes of the killed run are left: %s" % live_processes_of(run.pid))
        time.sleep(0.02)
    say("the first start killed while the demo added its account, no process of it left")


def live_processes_of(group):
    """The processes of the process group that have not ended."""
    live = []
    for pid in (p for p in os.listdir("/proc") if p.isdigit()):
        try:
            with open("/proc/%s/stat" % pid) as f:
                fields = f.read().rpartition(")")[2].split()
        except OSError:
            continue
        if int(fields[2]) == group and fields[0] not in ("Z", "X"):
            live.append(int(pid))
    return live


def main():
    build = sys.argv[1]
    where, block = readme_journeys.journeys()["syncengine"]

    def say(text):
        print("first-start-killed journey: %s" % text, flush=True)

    say("the journey of %s" % where)
    holds = readme_journeys.run_journey(build, "syncengine", block, say, before=kill_first_start)
    for run in KILLED:
        run.wait()
    say("holds" if holds else "does not hold")
    return 0 if holds else 1


if __name__ == "__main__":
    sys.exit(main())
