#!/usr/bin/python3
"""A scripted session of a storage that fills during the first sync: the
demo (tools/syncengine-demo from BUILD, a host root of its own, free IPC
ports) whose relay pushes 2,400 mails, contacts or appointments in
packages of 300 (large_inbox_content.py) on a storage that fills, STORAGE:
  file_size_limit  the engine started under a file-size limit
                   (QEL_SYNC_ENGINE_FILE_LIMIT) that its mail store, or the
                   phone's pim.db, outgrows (the default);
  full_disk        the whole root really full (ENOSPC, no free space) for
                   the demo and everything it starts, once the store has
                   grown as far (testing/support/python/full_disk.py).
The store refuses: the engine shows that it paused for storage
(application status 15, "paused (storage full)" in the demo client's
status) and stays so while the storage is full, the relay having met a
refusal (a NACK, never a result) for what was not kept, and the demo's
terminal tells the pause (and, on a full disk, that the engine's log loses
lines, never the engine). Then there is room again, LIFT:
  running   on the running engine, which is asked again: the user's sync
            (Application.UpdateAllData) for mails, the next link (an
            upgrade check asked for) for contacts and appointments;
  restart   the demo stopped while paused and started again with room;
and every item is in the phone's store once (the Inbox's subjects, the
address book's addresses and the calendar's rooms read from outside with
sqlite3: a refused package left nothing in the sync map that would have
it answered "old update" and not stored, nor an item kept twice), and the
engine runs unpaused. Each step prints one line; the session exits 1 at
the first failure.

syncengine_full_store_session.py BUILD mails|contacts|appointments running|restart [STORAGE]
"""

import collections
import glob
import os
import re
import resource
import signal
import subprocess
import sys
import tempfile

import syncengine_demo_session as session

sys.path.insert(0, os.path.join(session.TREE, "testing", "support", "python"))
import full_disk  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import large_inbox_content as content  # noqa: E402

demo = session.demo
Short = session.Short
TREE = session.TREE
ITEMS, PER_PACKAGE = 2400, 300
STORAGE_FULL, DISK_FULL = 15, 0xC0080005
SUBJECT = 0x101801
# The limit of each kind: past the store's size once some packages are in,
# under its size with all of them, above every other file the first sync
# makes grow (the engine's own logs roll over or stop at it); on a full
# disk, the store's size at which the disk fills.
KINDS = {"mails": {"limit": 600 * 1024, "args": [ITEMS, PER_PACKAGE, 0, 0]},
         "contacts": {"limit": 300 * 1024, "args": [0, PER_PACKAGE, ITEMS, 0]},
         "appointments": {"limit": 350 * 1024, "args": [0, PER_PACKAGE, 0, ITEMS]}}


class Demo:
    """tools/syncengine-demo in the root, started and stopped."""

    def __init__(self, build, root, content):
        self.build, self.root, self.content = build, root, content
        self.process, self.port, self.n = None, None, None

    def start(self, n, limit=None, disk=None):
        self.n = n
        env = dict(disk.env() if disk else os.environ, QEL_SYNC_IPC_PORTS="0 0 0", QEL_SYNC_DEMO_CONTENT=self.content)
        env.pop("QEL_SYNC_ENGINE_FILE_LIMIT", None)
        if limit:
            env["QEL_SYNC_ENGINE_FILE_LIMIT"] = str(limit)
        with open(os.path.join(os.path.dirname(self.root), "demo-%d.log" % n), "w") as log:
            self.process = subprocess.Popen([os.path.join(TREE, "tools", "syncengine-demo"), self.build, self.root],
                                            stdout=log, stderr=subprocess.STDOUT, env=env)
        self.port = demo.root_engine_ports(self.root, session.DEADLINE)[1]
        return demo.Demo(self.port, 1, session.DEADLINE)

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            self.process.wait(timeout=session.DEADLINE)


def store_file(root, kind):
    """The file the kind's items go to, or None before it is made."""
    if kind != "mails":
        path = os.path.join(root, "pim.db")
        return path if os.path.exists(path) else None
    found = glob.glob(os.path.join(root, "Home", "data", "*", "s256", "maildb"))
    return found[0] if found else None


def terminal(home, n):
    """What the demo's start n showed on its terminal."""
    try:
        with open(os.path.join(home, "demo-%d.log" % n), errors="replace") as f:
            return f.read()
    except OSError:
        return ""


def connected(port, ask):
    """What ask(client) answers on a connection of its own: one left open
    would read none of the events 2,400 new items bring, and the engine
    closes a client that leaves 1 MB of them unread."""
    s = demo.Demo(port, 1, session.DEADLINE)
    try:
        return ask(s)
    finally:
        s.client.close()


def app_status(s):
    status = session.quiet_call(s, "Application.GetAppStatus", [])
    return status.get(0x102832) if isinstance(status, dict) else None


def held(s, kind):
    """How many items of the kind the engine lists."""
    a = s.account
    if kind == "mails":
        found = session.quiet_call(s, "Mail.GetMessageList", [a, demo.INBOX])
    elif kind == "contacts":
        found = session.quiet_call(s, "Contacts.GetContactList", [a, None])
    else:
        found = session.quiet_call(s, "Calendar.GetAppointmentList", [a])
    return len(found or [])


def sqlite_column(root, query):
    done = subprocess.run(["sqlite3", os.path.join(root, "pim.db"), query], capture_output=True, text=True,
                          timeout=session.DEADLINE)
    if done.returncode != 0:
        raise SystemExit("FAILED: sqlite3 %r: %s" % (query, done.stderr.strip()))
    return done.stdout.splitlines()


def texts(root, s, kind):
    """(the texts of the kind's items in the phone's store, the texts
    wanted, each an item's own): the Inbox's subjects as the engine lists
    them, the contacts' addresses and the appointments' rooms read from
    outside (sqlite3)."""
    if kind == "mails":
        summaries = session.quiet_call(s, "Mail.GetMessageSummaries", [s.account, demo.INBOX]) or []
        return [str(m.get(SUBJECT)) for m in summaries if isinstance(m, dict)], \
            ["Inbox mail %d" % (n + 1) for n in range(ITEMS)]
    if kind == "contacts":
        return sqlite_column(root, "SELECT email FROM emails"), [content.contact_address(n) for n in range(ITEMS)]
    return sqlite_column(root, "SELECT location FROM events"), [content.appointment_room(n) for n in range(ITEMS)]


def stored_once(root, s, kind):
    """The items of the kind not in the phone's store exactly once."""
    found, wanted = texts(root, s, kind)
    counts = collections.Counter(found)
    return ["%s x%d" % (t, counts[t]) for t in wanted if counts[t] != 1]


# What the demo's terminal tells of a full storage, and what it never shows.
PAUSE_TOLD = ("The storage is full: the engine pauses until there is room",
              "the phone's storage is full: the demo's first sync goes on once the engine has room again")
LOG_LOST, LOG_AGAIN = "the engine's log %s cannot be written", "the engine's log %s is written again"
NEVER_TOLD = ("Traceback", "ended while it ran", "awk:")


def last_lines(path, count):
    try:
        with open(path, errors="replace") as f:
            return f.read().splitlines()[-count:]
    except OSError:
        return None


def tell_the_end(home, root, runs):
    """After a failure, before the demo is stopped: how the demo and the
    root's engine stand (running, or how they ended), the end of each demo
    start's terminal and of the engine's log (a sanitizer's report, a
    connection the engine closed and why), the engine's warnings and errors
    of the run, and the relay's last events, to stderr."""
    try:
        print("the root's engine runs, process %d" % session.engine_pid(root), file=sys.stderr)
    except SystemExit as gone:
        print(gone.code.replace("FAILED: ", ""), file=sys.stderr)
        # The demo tells how its engine ended once it sees it gone.
        try:
            runs.process.wait(timeout=10)
        except (AttributeError, subprocess.TimeoutExpired):
            pass
    ended = runs.process.poll() if runs.process else None
    print("the demo (start %s) %s" % (runs.n, "runs" if ended is None else "ended with status %s" % ended),
          file=sys.stderr)
    for n in (1, 2):
        lines = last_lines(os.path.join(home, "demo-%d.log" % n), 30)
        if lines is not None:
            print("the end of demo start %d's terminal:" % n, *lines, sep="\n  ", file=sys.stderr)
    lines = last_lines(os.path.join(root, "engine.log"), 60)
    if lines is not None:
        print("the end of the engine's log (engine.log):", *lines, sep="\n  ", file=sys.stderr)
    told = re.compile(r"^[0-9-]+ [0-9:]+ \[?(WARN|ERROR|FATAL)|^==[0-9]+==|^(SUMMARY|ERROR): |runtime error:")
    for path in sorted(glob.glob(os.path.join(root, "Home", "logs", "*.log")) + [os.path.join(root, "engine.log")]):
        lines = [line for line in last_lines(path, 100000) or [] if told.search(line) or "closing" in line]
        if lines:
            print("warnings, errors and closed connections in %s:" % os.path.relpath(path, root), *lines[-40:],
                  sep="\n  ", file=sys.stderr)
    print("the relay's last events:", *session.relay_events(root)[-20:], sep="\n  ", file=sys.stderr)


def main():
    build, kind, lift = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3]
    storage = sys.argv[4] if len(sys.argv) > 4 else "file_size_limit"
    setting = KINDS[kind]
    home = tempfile.mkdtemp()
    root = os.path.join(home, "syncengine")
    os.makedirs(root, mode=0o700)
    content = os.path.join(home, "content.json")
    subprocess.run([sys.executable, os.path.join(TREE, "syncengine", "tests", "large_inbox_content.py"), content] +
                   [str(a) for a in setting["args"]], check=True)
    runs = Demo(build, root, content)
    disk = full_disk.FullDisk(root, build) if storage == "full_disk" else None
    engine_log = os.path.join(root, "engine.log")
    try:
        if disk:
            runs.start(1, disk=disk)
            session.wait_for("the store to grow to %d bytes" % setting["limit"],
                             lambda: (lambda f: f and os.path.getsize(f) >= setting["limit"])(store_file(root, kind)))
            disk.fill()
            session.step("the demo's first sync pushes %d %s in packages of %d; the disk is full once the store has "
                         "%d bytes" % (ITEMS, kind, PER_PACKAGE, setting["limit"]))
        else:
            runs.start(1, setting["limit"])
            session.step("the demo's first sync pushes %d %s in packages of %d; the engine may write %d bytes a file"
                         % (ITEMS, kind, PER_PACKAGE, setting["limit"]))
        session.wait_for("the engine paused for storage", lambda: connected(runs.port, app_status) == STORAGE_FULL)
        # On a full disk the relay's events wait in its memory until there is room.
        refused = session.relay_events(root).count("nack ff")
        if refused == 0 and not disk:
            raise SystemExit("FAILED: the engine paused for storage, but the relay met no refusal")
        told = subprocess.run([sys.executable, os.path.join(TREE, "testing", "peers", "ipc", "syncengine_demo.py"),
                               "--port", str(runs.port), "status"], capture_output=True, text=True,
                              timeout=session.DEADLINE)
        if "engine: paused (storage full)" not in told.stdout:
            raise SystemExit("FAILED: the demo client's status: %r" % (told.stdout + told.stderr))
        kept = connected(runs.port, lambda s: held(s, kind))
        if kept >= ITEMS:
            raise SystemExit("FAILED: all %d %s were kept under the limit" % (kept, kind))
        session.step("the store refused: %d %s kept, %d packages refused, status says %s"
                     % (kept, kind, refused, told.stdout.strip().splitlines()[-1]))
        # While the limit holds the engine stays paused, however often it is
        # asked (each client that connects has it look for room), and a sync
        # asked for is refused saying why.
        for _ in range(3):
            again = demo.Demo(runs.port, 1, session.DEADLINE)
            if app_status(again) != STORAGE_FULL:
                raise SystemExit("FAILED: the engine left its pause while the store still refuses")
        refusal = connected(runs.port, lambda s: s.client.call("Application.UpdateAllData", [None]))
        refusal = refusal.get(demo.KEY_RESULT)
        if not isinstance(refusal, demo.Error) or refusal.result & 0xFFFFFFFF != DISK_FULL:
            raise SystemExit("FAILED: a sync asked for while the store refuses: %r" % (refusal,))
        session.wait_for("the demo's terminal to tell the pause", lambda: all(
            t in terminal(home, 1) for t in PAUSE_TOLD + ((LOG_LOST % engine_log,) if disk else ())))
        if not disk:
            first = session.wait_for("the demo's first sync to tell the full storage", lambda: (
                lambda f: f if "storage is full" in f else None)(demo.first_sync(root) or ""))
            session.step("a sync asked for is refused: %s; the demo's first sync %s" % (refusal.desc, first))
        else:
            session.step("a sync asked for is refused: %s; the terminal tells the pause and the engine's log losing "
                         "lines" % refusal.desc)
        room = "the disk emptied" if disk else "the limit lifted"
        if lift == "restart":
            runs.stop()
            if disk:
                disk.empty()
            runs.start(2)
            session.step("the demo stopped while paused and started again with room")
        else:
            if disk:
                disk.empty()
            else:
                pid = session.engine_pid(root)
                resource.prlimit(pid, resource.RLIMIT_FSIZE, (resource.RLIM_INFINITY, resource.RLIM_INFINITY))
            if kind == "mails":
                connected(runs.port, lambda s: s.call("Application.UpdateAllData", [None]))
                session.step("%s on the running engine and a sync asked for" % room)
            else:
                connected(runs.port, lambda s: s.call("Application.CheckUpgrade", []))
                session.step("%s on the running engine and an upgrade check asked for (the next link)" % room)
        session.wait_for("all %d %s in the store" % (ITEMS, kind),
                         lambda: connected(runs.port, lambda s: held(s, kind)) >= ITEMS)
        wrong = connected(runs.port, lambda s: stored_once(root, s, kind))
        if wrong:
            raise SystemExit("FAILED: %d %s are not in the store once (%s ...)" % (len(wrong), kind, wrong[:3]))
        status = session.wait_for("the engine unpaused", lambda: (lambda v: v if v not in (None, STORAGE_FULL) else None)(
            connected(runs.port, app_status)))
        session.step("every one of the %d %s is in the store once; the engine's status is %s"
                     % (ITEMS, kind, demo.APP_STATUS.get(status, status)))
        if disk and lift == "running":
            session.wait_for("the demo's terminal to tell the engine's log written again",
                             lambda: LOG_AGAIN % engine_log in terminal(home, 1))
        shown = [t for n in (1, 2) for t in NEVER_TOLD if t in terminal(home, n)]
        if shown:
            raise SystemExit("FAILED: the demo's terminal shows %s" % ", ".join(repr(t) for t in shown))
        if disk and lift == "running" and runs.process.poll() is not None:
            raise SystemExit("FAILED: the demo ended while the disk was full")
    except BaseException:
        # Whatever ended the session (a check, or the engine closing a
        # connection it was asked on), the reader is told what it met.
        tell_the_end(home, root, runs)
        raise
    finally:
        runs.stop()
        session.remove_home(home, ("root is", root))
    print("session passed", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
