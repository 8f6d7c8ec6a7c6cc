#!/usr/bin/python3
"""The engine's first start killed at each sync of the disk, and started
again in the same root: at the N-th fdatasync (and then the N-th fsync) of
a first start under the host launcher, strace kills the process as it
calls it (its writes so far in the files, the sync not made); the next start
in that root comes up, answers on its XML port with its accounts, and logs
no store found damaged, kept aside or unopened. The kills go on until a
start gets to its answer before the N-th sync. Prints one line a kill;
exits 1 at the first failure, 77 when strace cannot trace here. A failure
prints what the killed and the next start wrote (their output and logs);
--keep keeps that root and says where.

syncengine_first_start_kill_test.py BUILD [--keep]
"""

import importlib.machinery
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TREE = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(TREE, "testing", "peers", "ipc"))
sys.path.insert(0, os.path.join(TREE, "testing", "support", "python"))
import disk_syncs  # noqa: E402
import syncengine_demo  # noqa: E402
from ipc_client import KEY_DATA, Client  # noqa: E402

ctl = importlib.machinery.SourceFileLoader("ctl", os.path.join(TREE, "tools", "ctl")).load_module()
DEADLINE = float(os.environ.get("SYNCENGINE_DEADLINE", "120"))
# What a start that found a store it could not read writes to its log.
DAMAGE = ("was corrupt", "is corrupt", "cannot start", "failed to open", "Failed to commit")
MOST_KILLS = 60
ENDED = object()   # what answered() gives for a start that ended first


class Start:
    """One start of the engine in root, under strace when inject is given."""

    def __init__(self, build, root, name, inject=None):
        self.root = root
        self.output = os.path.join(root, name + ".out")
        command = [os.path.join(build, "tools", "launcher", "qel-launch"), "--root", root, "--res",
                   os.path.join(TREE, "syncengine", "res"), os.path.join(build, "apps", "libjexclientengine.so")]
        if inject:
            command = ["strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=fsync,fdatasync",
                       "-e", "inject=%s:signal=KILL:when=%d" % inject] + command
        with open(self.output, "wb") as out:
            self.proc = subprocess.Popen(command, stdout=out, stderr=subprocess.STDOUT)

    def answered(self):
        """The engine's accounts once it answers on its XML port (the free
        one it took), None for an answer without them; ENDED when it ended
        first."""
        end = time.monotonic() + DEADLINE
        while time.monotonic() < end:
            if self.proc.poll() is not None:
                return ENDED
            ports = syncengine_demo.root_ports(self.root)
            try:
                client = Client(ports[1], xml=True, timeout=DEADLINE) if ports else None
            except OSError:
                client = None
            if client is None:
                time.sleep(0.05)
                continue
            try:
                return client.call("Application.GetAccounts", [None, None]).get(KEY_DATA)
            except (OSError, ValueError):
                if self.proc.poll() is not None:
                    return ENDED
                raise
            finally:
                client.close()
        raise SystemExit("FAILED: no answer from the engine within %d s" % DEADLINE)

    def stop(self):
        try:
            ctl.Channel(os.path.join(self.root, "control.sock")).ask("app.terminate")
            self.proc.wait(timeout=60)
        except (OSError, subprocess.TimeoutExpired, ConnectionError):
            pass
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


def fresh_root(base):
    """A root whose engine takes free ports (never its defaults)."""
    root = tempfile.mkdtemp(prefix="first-start-", dir=base)
    os.makedirs(os.path.join(root, "Home"))
    with open(os.path.join(root, "Home", "jexdebug.ini"), "w") as f:
        f.write("[ipc]\nbinary_port=0\nxml_port=0\nobserver_port=0\n")
    return root


def damage_logged(root):
    found = []
    for folder in (os.path.join(root, "Home", "logs"), os.path.join(root, "Log")):
        if not os.path.isdir(folder):
            continue
        for name in os.listdir(folder):
            with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
                found += [line.strip() for line in f if any(d in line for d in DAMAGE)]
    return found


def written(root):
    """What the starts in root wrote: their output, then the logs."""
    parts = []
    names = sorted(n for n in os.listdir(root) if n.endswith(".out"))
    names += [os.path.join(d, n) for d in ("Log", os.path.join("Home", "logs"))
              if os.path.isdir(os.path.join(root, d)) for n in sorted(os.listdir(os.path.join(root, d)))]
    for name in names:
        with open(os.path.join(root, name), encoding="utf-8", errors="replace") as f:
            parts.append("--- %s\n%s" % (name, "".join(f.readlines()[-60:])))
    return "\n".join(parts)


def how_ended(code):
    return "killed by %s" % signal.Signals(-code).name if code < 0 else "exit %d" % code


def failed(root, message):
    print(written(root), flush=True)
    return SystemExit("FAILED: " + message)


def main():
    build = os.path.abspath(sys.argv[1])
    keep = "--keep" in sys.argv[2:]
    if disk_syncs.cannot_trace("syncengine_first_start_kill_test", "not run"):
        return disk_syncs.NOT_MEASURED
    base = tempfile.mkdtemp(prefix="syncengine-kills-")
    root = None
    try:
        for call in ("fdatasync", "fsync"):
            for n in range(1, MOST_KILLS + 1):
                root = fresh_root(base)
                killed = Start(build, root, "killed", (call, n))
                accounts = killed.answered()
                if accounts is not ENDED:
                    killed.stop()
                    print("ok: a first start makes %d %s calls before it answers" % (n - 1, call), flush=True)
                    break
                if killed.proc.returncode != -signal.SIGKILL:
                    raise failed(root, "the first start ended (%s) before its %s %d"
                                 % (how_ended(killed.proc.returncode), call, n))
                again = Start(build, root, "next")
                accounts = again.answered()
                again.stop()
                if accounts is ENDED:
                    raise failed(root, "killed at %s %d, the next start ended (%s) before answering"
                                 % (call, n, how_ended(again.proc.returncode)))
                if not isinstance(accounts, list):
                    raise failed(root, "killed at %s %d, the next start's accounts: %r" % (call, n, accounts))
                damaged = damage_logged(root)
                if damaged:
                    raise failed(root, "killed at %s %d, the next start logged: %r" % (call, n, damaged))
                print("ok: killed at %s %d, the next start answered clean" % (call, n), flush=True)
                shutil.rmtree(root, ignore_errors=True)
            else:
                raise SystemExit("FAILED: a first start still made a %s call after %d" % (call, MOST_KILLS))
        root = None
    finally:
        if keep and root is not None:
            print("kept: %s" % root, flush=True)
        else:
            shutil.rmtree(base, ignore_errors=True)
    print("passed", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
