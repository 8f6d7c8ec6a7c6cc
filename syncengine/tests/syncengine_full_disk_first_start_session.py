#!/usr/bin/python3
"""A scripted session of the very first start on a disk that is nearly
full: the demo (tools/syncengine-demo from BUILD, a host root of its own,
free IPC ports) starts on a root really full but for 400 KB
(testing/support/python/full_disk.py, for the demo and everything it
starts): the engine opens its stores, finds no room to sync and pauses for
storage, and the demo's add of its account is refused naming the full
storage, never "connect failed"; the terminal shows no traceback. Each
step prints one line; the session exits 1 at the first failure.

syncengine_full_disk_first_start_session.py BUILD
"""

import os
import shutil
import sys
import tempfile

import syncengine_demo_session as session
import syncengine_full_store_session as full_store

sys.path.insert(0, os.path.join(session.TREE, "testing", "support", "python"))
import full_disk  # noqa: E402

ROOM = 400 * 1024
DEMO_CONTENT = os.path.join(session.TREE, "testing", "fixtures", "jexclientengine", "demo", "relay-content.json")


def main():
    build = os.path.abspath(sys.argv[1])
    home = tempfile.mkdtemp()
    root = os.path.join(home, "syncengine")
    os.makedirs(root, mode=0o700)
    runs = full_store.Demo(build, root, DEMO_CONTENT)
    disk = full_disk.FullDisk(root, build)
    try:
        disk.fill(ROOM)
        runs.start(1, disk=disk)
        session.step("the demo's first start on a root with %d bytes of room" % ROOM)
        told = session.wait_for("the account's add to end", lambda: (
            lambda t: t if "Provision.AddAccount failed" in t else None)(full_store.terminal(home, 1)))
        line = next(l for l in told.splitlines() if "Provision.AddAccount failed" in l)
        if "storage is full" not in line or "connect failed" in told:
            raise SystemExit("FAILED: the add was told %r" % line)
        if "Traceback" in told:
            raise SystemExit("FAILED: the terminal shows a traceback:\n%s" % told)
        session.step("the add is refused naming the storage: %s" % line)
    except SystemExit:
        print("demo start 1:\n%s" % full_store.terminal(home, 1)[-3000:], file=sys.stderr)
        raise
    finally:
        runs.stop()
        disk.empty()
        shutil.rmtree(home, ignore_errors=True)
    print("session passed", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
