#!/usr/bin/python3
"""The sync engine's log filter (tools/lib/syncengine_log.py) on a folder
that fills: fed the way the engine feeds it, its log on a really full disk
(testing/support/python/full_disk.py) loses lines while the disk is full,
never its reading: 4 MB written while full all go through the pipe, the
terminal is told once that lines are lost and still shows the warnings,
and once there is room the log takes lines again, marks the gap and the
terminal says how many were lost.

syncengine_log_filter_test.py BUILD
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

TREE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(TREE, "testing", "support", "python"))
import full_disk  # noqa: E402

FILTER = os.path.join(TREE, "tools", "lib", "syncengine_log.py")
WARNING = b"01-02-2027 10:00:%02d:000 WARNING [qxapi] warning %d\n"


def main():
    build = sys.argv[1]
    home = tempfile.mkdtemp()
    try:
        folder = os.path.join(home, "root")
        disk = full_disk.FullDisk(folder, build)
        log = os.path.join(folder, "engine.log")
        terminal = open(os.path.join(home, "terminal"), "w+b")
        child = subprocess.Popen(["/usr/bin/python3", FILTER, log], stdin=subprocess.PIPE, stderr=terminal,
                                 env=disk.env())
        child.stdin.write(b"before the disk filled\n" + WARNING % (1, 1))
        child.stdin.flush()
        time.sleep(0.5)
        disk.fill()
        # Far more than a pipe holds: a filter that stopped reading would
        # block this write (or end it with a broken pipe).
        line = b"x" * 1023 + b"\n"
        for n in range(4096):
            child.stdin.write(line if n != 2000 else WARNING % (2, 2))
        child.stdin.flush()
        disk.empty()
        # The filter tries the log again at most once a second.
        time.sleep(1.2)
        child.stdin.write(b"after the disk had room\n")
        child.stdin.close()
        if child.wait(timeout=60) != 0:
            raise SystemExit("FAILED: the filter ended with %d" % child.returncode)
        terminal.seek(0)
        told = terminal.read().decode()
        with open(log, "rb") as f:
            kept = f.read()
        lost = "the engine's log %s cannot be written (No space left on device)" % log
        again = "the engine's log %s is written again (4096 lines were lost)" % log
        for text, what in ((lost, "the loss told"), (again, "the log written again told"),
                           ("warning 1", "the warning before"), ("warning 2", "the warning while full")):
            if text not in told:
                raise SystemExit("FAILED: %s: %r not on the terminal:\n%s" % (what, text, told))
        if told.count(lost) != 1:
            raise SystemExit("FAILED: the loss told %d times" % told.count(lost))
        if not kept.startswith(b"before the disk filled\n") or b"x" * 1023 in kept or \
                not kept.endswith(b"[tools/syncengine-demo: 4096 lines of the engine's log lost here: it could not be "
                                  b"written]\nafter the disk had room\n"):
            raise SystemExit("FAILED: the log holds %r" % kept[:400])
        print("ok: 4096 lines went through the filter while the disk was full; the log lost them, said so, "
              "and took lines again once there was room", flush=True)
    finally:
        shutil.rmtree(home, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
