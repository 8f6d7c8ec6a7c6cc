#!/usr/bin/python3
"""A scripted session of the demo started on a storage that takes no more
than 100 KiB a file (the file-size limit of the process, as a full storage
refuses a write): the engine cannot open its stores and ends as it starts,
and tools/syncengine-demo says so at once, with the engine's sentence about
the storage, and ends with a failure, within 10 s.

syncengine_full_disk_session.py BUILD
"""

import os
import resource
import shutil
import subprocess
import sys
import tempfile
import time

import syncengine_demo_session as session

BOUND = 10.0
STORAGE = "The sync engine cannot start: its data stores cannot be opened (is the storage full?); it ends"


def limited():
    resource.setrlimit(resource.RLIMIT_FSIZE, (100 * 1024, 100 * 1024))


def main():
    build = os.path.abspath(sys.argv[1])
    home = tempfile.mkdtemp()
    root = os.path.join(home, "syncengine")
    os.makedirs(root, mode=0o700)
    env = dict(os.environ, QEL_SYNC_IPC_PORTS="0 0 0")   # free ports, were it to listen
    env.pop("QEL_RUN_LOG", None)
    try:
        started = time.monotonic()
        demo = subprocess.Popen([os.path.join(session.TREE, "tools", "syncengine-demo"), build, root],
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, env=env,
                                preexec_fn=limited)
        try:
            out, _ = demo.communicate(timeout=BOUND)
        except subprocess.TimeoutExpired:
            demo.terminate()
            out, _ = demo.communicate()
            raise SystemExit("FAILED: the demo on a full storage still runs after %.0f s:\n%s" % (BOUND, out))
        took = time.monotonic() - started
        if demo.returncode == 0:
            raise SystemExit("FAILED: the demo on a full storage ended with success:\n%s" % out)
        if STORAGE not in out or "ended as it started" not in out:
            raise SystemExit("FAILED: the demo on a full storage does not say why it ended:\n%s" % out)
        if "try testing/peers" in out:
            raise SystemExit("FAILED: the demo on a full storage still offers the demo client:\n%s" % out)
        session.step("the demo on a full storage ended in %.1f s with status %d, saying: %s"
                     % (took, demo.returncode, STORAGE))
        print("session passed", flush=True)
        return 0
    finally:
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
