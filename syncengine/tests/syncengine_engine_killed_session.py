#!/usr/bin/python3
"""A scripted session of an engine that dies under the demo: once the
demo's first sync ended (or, with SYNC_KILLED_AT=start, as soon as the
engine listens, while the demo adds its account) the engine is killed
(SIGKILL), and the demo's terminal says that the engine ended, how, and
where its log is, in a sentence of its own, never bash's job line
("Killed" with the command); the demo then ends. Each step prints one
line; the session exits 1 at the first failure.

syncengine_engine_killed_session.py ROOT XML_PORT

The demo's terminal is ROOT/demo.log (tests/run_demo_session.sh).
"""

import os
import signal
import sys

import syncengine_demo_session as session

demo = session.demo


def terminal(root):
    try:
        with open(os.path.join(root, "demo.log"), encoding="utf-8", errors="replace") as f:
            return f.read()
    except OSError:
        return ""


def main():
    root, port = sys.argv[1], int(sys.argv[2])
    demo.wait_for_engine(port, session.DEADLINE)
    at_start = os.environ.get("SYNC_KILLED_AT") == "start"
    if not at_start:
        session.wait_for("the demo's first sync", lambda: demo.first_sync(root) == "done")
        # The demo has gone past adding its account (it then says what to try).
        session.wait_for("the demo to say what to try", lambda: "tools/syncengine-demo: try " in terminal(root))
    pid = session.engine_pid(root)
    # Killed while the demo adds its account, unless that ended already.
    when = "as it started" if at_start and "tools/syncengine-demo: try " not in terminal(root) else "while it ran"
    os.kill(pid, signal.SIGKILL)
    session.step("the engine (process %d) killed %s" % (pid, "as the demo adds its account" if when == "as it started"
                                                         else "after the first sync"))
    told = "tools/syncengine-demo: the sync engine ended %s (killed by SIGKILL); its log is in %s" % \
        (when, os.path.join(root, "engine.log"))
    session.wait_for("the demo to tell the engine's end", lambda: told in terminal(root))
    relay = open(os.path.join(root, "demo", "relay.pid")).read().strip()
    session.wait_for("the demo to end what it started", lambda: not os.path.exists("/proc/%s" % relay))
    lines = terminal(root).splitlines()
    job_lines = [line for line in lines if "Killed" in line or "qel-launch" in line]
    if job_lines:
        raise SystemExit("FAILED: the terminal shows the shell's job line: %r" % job_lines)
    session.step("the terminal says: %s" % told[len("tools/syncengine-demo: "):])
    print("session passed", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
