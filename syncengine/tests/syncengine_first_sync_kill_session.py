#!/usr/bin/python3
"""A scripted session of an engine killed during a large first sync: the
demo (tools/syncengine-demo from BUILD, a host root of its own, free IPC
ports) whose relay pushes 2,400 mails, contacts or appointments in
packages of 300, alike as a server's may be (large_inbox_content.py
--alike: contacts of the same names, contacts with only a formatted name,
appointments of the same summary and times). Once the store the items go
to (the mail store, or the phone's pim.db) has grown past SIZE KB the
engine is killed (SIGKILL), whatever it is doing: the package in flight is
partly in a store that commits item by item, and its map entries are not
written. The demo is started again in the same root, the relay sends what
it has no results for, and once the first sync has ended every item is in
the store once: the Inbox's subjects as the engine lists them, the
address book's addresses and the calendar's rooms read from outside with
sqlite3. One fresh root for each SIZE. Each step prints one line; the
session exits 1 at the first failure.

syncengine_first_sync_kill_session.py BUILD mails|contacts|appointments SIZE_KB...
"""

import os
import signal
import subprocess
import sys
import tempfile
import time

import syncengine_demo_session as session
import syncengine_full_store_session as full_store

demo = session.demo
TREE = session.TREE
ITEMS = full_store.ITEMS


def killed_once(build, kind, size_kb, home):
    # Each root's demo logs beside it (demo-N.log).
    root = os.path.join(home, "%d-kb" % size_kb, "syncengine")
    os.makedirs(root, mode=0o700)
    items = os.path.join(home, "content.json")
    runs = full_store.Demo(build, root, items)
    try:
        runs.start(1)
        end = time.monotonic() + session.DEADLINE * 4
        while True:
            path = full_store.store_file(root, kind)
            if path and os.path.getsize(path) >= size_kb * 1024:
                break
            if time.monotonic() > end or demo.first_sync(root) == "done":
                raise SystemExit("FAILED: the %s store never reached %d KB before the first sync ended" % (kind, size_kb))
            time.sleep(0.005)
        os.kill(session.engine_pid(root), signal.SIGKILL)
        runs.process.wait(timeout=session.DEADLINE)
        stored = os.path.getsize(full_store.store_file(root, kind))
        at_kill = len(full_store.texts(root, None, kind)[0]) if kind != "mails" else None
        session.step("%s: the engine killed once the store had %d bytes%s" %
                     (kind, stored, "" if at_kill is None else " (%d %s in it)" % (at_kill, kind)))
        runs.start(2)
        session.wait_for("the demo's first sync to end after the restart", lambda: demo.first_sync(root) == "done")
        session.wait_for("all %d %s listed" % (ITEMS, kind),
                         lambda: full_store.connected(runs.port, lambda s: full_store.held(s, kind)) >= ITEMS)
        wrong = full_store.connected(runs.port, lambda s: full_store.stored_once(root, s, kind))
        if wrong:
            raise SystemExit("FAILED: killed at %d KB, %d %s are not in the store once (%s ...)"
                             % (size_kb, len(wrong), kind, ", ".join(wrong[:4])))
        session.step("%s: started again, every one of the %d is in the store once" % (kind, ITEMS))
    except SystemExit:
        # What the demo's terminals and the relay emulator showed, for the
        # failure's reader.
        for name in ("demo-1.log", "demo-2.log", os.path.join("syncengine", "demo", "relay.out")):
            log = os.path.join(os.path.dirname(root), name)
            if os.path.exists(log):
                with open(log, errors="replace") as f:
                    print("%s:\n%s" % (name, "".join(f.readlines()[-30:])), file=sys.stderr)
        raise
    finally:
        runs.stop()


def main():
    build, kind, sizes = os.path.abspath(sys.argv[1]), sys.argv[2], [int(a) for a in sys.argv[3:]]
    home = tempfile.mkdtemp()
    try:
        subprocess.run([sys.executable, os.path.join(TREE, "syncengine", "tests", "large_inbox_content.py"),
                        os.path.join(home, "content.json")] + [str(a) for a in full_store.KINDS[kind]["args"]] + ["--alike"],
                       check=True)
        for size in sizes:
            killed_once(build, kind, size, home)
    finally:
        session.remove_home(home, ("roots are", home))
    print("session passed", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
