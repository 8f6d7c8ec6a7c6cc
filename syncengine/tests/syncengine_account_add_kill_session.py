#!/usr/bin/python3
"""A scripted session of the first account add killed at many moments: the
demo (tools/syncengine-demo from BUILD, a fresh host root each time, free
IPC ports) adds its account as soon as the engine listens; the engine is
killed (SIGKILL) as the relay emulator logs its N-th event of the add
(the registration, the login's status, the settings request, each service
enabled, ...), or at once, in one start or in two starts one after the
other (the second meeting what the first left), and the demo is started
again in the root.
Then the demo's first sync ends done, the engine holds one demo account,
active with its four services, and every account GetAccounts lists takes
ActivateService (none listed that the engine cannot find); the last step
adds an account without services, whose sync is refused saying so. Each
step prints one line; the session exits 1 at the first failure.

syncengine_account_add_kill_session.py BUILD [EVENTS]
"""

import os
import shutil
import signal
import sys
import tempfile
import time

import syncengine_demo_session as session
import syncengine_full_store_session as full_store

demo = session.demo
DEMO_CONTENT = os.path.join(session.TREE, "testing", "fixtures", "jexclientengine", "demo", "relay-content.json")
SERVICES = (256, 257, 258, 283)
ACCOUNT_ID, ACCOUNT_USER, ACCOUNT_STATUS = 0x10281B, 0x102801, 0x102824
SERVICE_ENABLED = 0x10283C
LOCAL = 254


def relay_event_count(root):
    return len(session.relay_events(root))


def accounts(s):
    return [a for a in s.call("Application.GetAccounts", [None, None]) or [] if isinstance(a, dict)]


def check_accounts(s, what):
    """Every listed account takes ActivateService; one demo account, with its
    services enabled."""
    listed = [a for a in accounts(s) if a.get(ACCOUNT_ID) != LOCAL]
    mine = [a for a in listed if a.get(ACCOUNT_USER) == "demo"]
    if len(mine) != 1:
        raise SystemExit("FAILED: %s: %d demo accounts listed: %r" % (what, len(mine), listed))
    for account in listed:
        answer = s.client.call("Provision.ActivateService", [demo.Short(account.get(ACCOUNT_ID)), demo.Short(256)])
        error = answer.get(demo.KEY_RESULT)
        if isinstance(error, demo.Error) and (error.code or error.result & 0xC0000000):
            raise SystemExit("FAILED: %s: account %s is listed but ActivateService answers %r"
                             % (what, account.get(ACCOUNT_ID), error))
    services = s.call("Provision.GetServices", [demo.Short(mine[0].get(ACCOUNT_ID))]) or {}
    off = [sid for sid in SERVICES if not (services.get(sid) or {}).get(SERVICE_ENABLED)]
    if off:
        raise SystemExit("FAILED: %s: the demo account's services %s are not enabled" % (what, off))
    return mine[0].get(ACCOUNT_ID)


def kill_at(runs, root, n, events):
    """Start n of the demo, its engine killed at the relay's events-th event
    of that start; the event's text, or None when the demo's first sync
    ended before it."""
    runs.start(n)
    while relay_event_count(root) < events:
        if demo.first_sync(root) == "done":
            return None
        time.sleep(0.002)
    os.kill(session.engine_pid(root), signal.SIGKILL)
    runs.process.wait(timeout=session.DEADLINE)
    seen = session.relay_events(root)
    return seen[events - 1] if events else "the engine listening"


def killed(build, home, events, kills):
    """The add killed at the relay's events-th event (0: as soon as the
    engine listens), in each of kills starts one after the other, then the
    demo started again; False when the demo's first sync ended before it."""
    root = os.path.join(home, "at-%d-%d" % (events, kills), "syncengine")
    os.makedirs(root, mode=0o700)
    runs = full_store.Demo(build, root, DEMO_CONTENT)
    met = []
    try:
        for n in range(1, kills + 1):
            at = kill_at(runs, root, n, events)
            if at is None:
                return False
            met.append("%s%s" % ("start %d: " % n if kills > 1 else "", at))
        what = "killed at the relay's event %d (%s)" % (events, "; ".join(met))
        runs.start(kills + 1)
        session.wait_for("the demo's first sync after the restart", lambda: (
            lambda f: f if f and f != "running" else None)(demo.first_sync(root)))
        if demo.first_sync(root) != "done":
            raise SystemExit("FAILED: %s: the demo's first sync %s" % (what, demo.first_sync(root)))
        account = full_store.connected(runs.port, lambda s: check_accounts(s, what))
        session.step("%s: started again, the demo account %s is active with its services, every listed account "
                     "takes ActivateService" % (what, account))
        return True
    except SystemExit:
        for n in range(1, kills + 2):
            log = os.path.join(os.path.dirname(root), "demo-%d.log" % n)
            if os.path.exists(log):
                with open(log, errors="replace") as f:
                    print("demo start %d:\n%s" % (n, "".join(f.readlines()[-20:])), file=sys.stderr)
        raise
    finally:
        runs.stop()


def sync_without_services(build, home):
    """An account added without services: its sync is refused, saying so."""
    root = os.path.join(home, "no-services", "syncengine")
    os.makedirs(root, mode=0o700)
    runs = full_store.Demo(build, root, DEMO_CONTENT)
    try:
        runs.start(1)
        session.wait_for("the demo's first sync", lambda: demo.first_sync(root) == "done")

        def add_and_sync(s):
            eve = s.add_account("eve", "secret", demo.DEMO_NOC, demo.DEMO_HOST)
            answer = s.client.call("Application.UpdateAllData", [demo.Short(eve)])
            return eve, answer.get(demo.KEY_RESULT)
        eve, refusal = full_store.connected(runs.port, add_and_sync)
        if not isinstance(refusal, demo.Error) or not (refusal.code or refusal.result & 0xC0000000) or \
                "service" not in str(refusal.desc):
            raise SystemExit("FAILED: a sync for account %s without services answered %r" % (eve, refusal))
        session.step("a sync for account %s, which has no services, is refused: %s" % (eve, refusal.desc))
    finally:
        runs.stop()


def main():
    build = os.path.abspath(sys.argv[1])
    last = int(sys.argv[2]) if len(sys.argv) > 2 else 12
    home = tempfile.mkdtemp()
    try:
        # Each moment once, every other one in two starts in a row.
        for kills, moments in ((1, range(0, last + 1)), (2, range(1, last + 1, 2))):
            for events in moments:
                if not killed(build, home, events, kills):
                    session.step("the demo's first sync ended before the relay's event %d: the add is over" % events)
                    break
        sync_without_services(build, home)
    finally:
        if os.environ.get("SYNC_KEEP_ROOT"):
            print("the roots are kept in %s" % home, file=sys.stderr)
        else:
            shutil.rmtree(home, ignore_errors=True)
    print("session passed", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
