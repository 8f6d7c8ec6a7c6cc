#!/usr/bin/python3
"""A scripted session of a first sign-in against a relay that takes the link
and never speaks on it (no challenge): the demo's engine (tools/syncengine-
demo with QEL_SYNC_RELAY naming the relay emulator started here, whose first
link is silent) is asked to add the demo account, and the add fails once the
engine gives up waiting for the link (about 22 s). The relay then ends that
link at once, by an orderly close or by a reset. Two seconds later the
account is added again: the engine has connected again within its back-off
(the relay's next link registers the device), the add succeeds, and one
account is left. The push window is set, while the first add waits, either
to a minute twelve hours away (the engine connects on demand) or to the
whole day (always on). Each step prints one line; the session exits 1 at the
first failure.

syncengine_silent_relay_session.py BUILD close|reset away|inside
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

import syncengine_demo_session as session

demo = session.demo
TREE = session.TREE
CONTENT = os.path.join(TREE, "testing", "fixtures", "jexclientengine", "demo", "relay-content.json")


def count(root, prefix):
    return sum(1 for e in session.relay_events(root) if e.startswith(prefix))


def start_relay(root):
    """The relay emulator as the demo runs it, its first link silent; its
    master key in an owner-only file of the root."""
    os.makedirs(os.path.join(root, "demo"), mode=0o700)
    keyfile = os.path.join(root, "demo", "master.key")
    key = os.urandom(16).hex()
    with open(os.open(keyfile, os.O_WRONLY | os.O_CREAT, 0o600), "w") as f:
        f.write(key + "\n")
    out = open(os.path.join(root, "demo", "relay.out"), "w")
    relay = subprocess.Popen(
        ["/usr/bin/python3", os.path.join(TREE, "testing", "peers", "relay", "relay.py"), "serve", "--mode",
         "provision", "--connections", "100", "--master-file", keyfile, "--endpoint", "777", "--content", CONTENT,
         "--events", os.path.join(root, "demo", "relay-events.txt"), "--silent-links", "1"],
        stdout=out, stderr=subprocess.STDOUT)

    def port():
        try:
            with open(os.path.join(root, "demo", "relay.out")) as f:
                return next((int(line.split()[1]) for line in f if line.startswith("PORT ")), None)
        except OSError:
            return None
    return relay, key, session.wait_for("the relay emulator's port", port)


def accounts(s):
    return session.quiet_call(s, "Application.GetAccounts", [None, None]) or []


def run(build, root, ending, window):
    relay, key, relay_port = start_relay(root)
    env = dict(os.environ, QEL_SYNC_IPC_PORTS="0 0 0",   # the engine takes free ports
               QEL_SYNC_RELAY="127.0.0.1:%d" % relay_port, QEL_SYNC_MASTER_KEY=key)
    log = open(os.path.join(os.path.dirname(root), "demo.log"), "w")
    engine = subprocess.Popen([os.path.join(TREE, "tools", "syncengine-demo"), build, root], stdout=log,
                              stderr=subprocess.STDOUT, env=env)
    try:
        ports = demo.root_engine_ports(root, session.DEADLINE)
        s = demo.Demo(ports[1], 1, session.DEADLINE)
        first = {}

        def add_first():
            adder = demo.Demo(ports[1], 1, session.DEADLINE)
            started = time.monotonic()
            try:
                first["account"] = adder.add_account("demo", "demo")
            except SystemExit as e:
                first["error"] = str(e)
            first["seconds"] = time.monotonic() - started
        adding = threading.Thread(target=add_first)
        adding.start()
        added = session.wait_for("the first account made", lambda: accounts(s))
        account = added[0].get(0x10281B)
        start, stop = session.window_twelve_hours_away() if window == "away" else (0, 23 * 60 + 59)
        session.set_push_window(s, start, stop, {0, int(account)})
        session.wait_for("the relay's silent link", lambda: count(root, "link-silent"))
        adding.join(session.DEADLINE)
        if "error" not in first:
            raise SystemExit("FAILED: the first add succeeded on a relay that never spoke: %r" % first)
        session.step("the first add failed after %.0f s with the relay silent (%s)" % (first["seconds"],
                                                                                      first["error"]))
        relay.send_signal(signal.SIGUSR1 if ending == "close" else signal.SIGUSR2)
        if ending == "reset":
            session.wait_for("the relay's reset", lambda: count(root, "link-reset"))
        time.sleep(2)
        added = s.add_account("demo", "demo")
        if not count(root, "registered"):
            raise SystemExit("FAILED: the second add succeeded without a new link: %r" % session.relay_events(root))
        session.step("the second add, 2 s after the relay's %s, connected again and succeeded (account %s)"
                     % (ending, added))
        left = session.wait_for("one account left", lambda: (lambda a: a if len(a) == 1 else None)(accounts(s)))
        if left[0].get(0x10281B) != added:
            raise SystemExit("FAILED: the account left is not the one added: %r" % left)
        session.step("one account left, with the push window %s" % ("twelve hours away" if window == "away"
                                                                    else "the whole day"))
        print("session passed", flush=True)
        return 0
    finally:
        engine.send_signal(signal.SIGTERM)
        engine.wait(timeout=session.DEADLINE)
        relay.kill()
        relay.wait()


def main():
    build, ending, window = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3]
    home = tempfile.mkdtemp()
    root = os.path.join(home, "syncengine")
    os.makedirs(root, mode=0o700)
    try:
        return run(build, root, ending, window)
    except SystemExit:
        print("the relay's events:", *session.relay_events(root)[-30:], sep="\n  ", file=sys.stderr)
        raise
    finally:
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
