#!/usr/bin/python3
"""A scripted IPC session against the live demo that `tools/run syncengine`
starts: the demo account is there and logged in, its Inbox holds the relay's
three mails and one of them reads whole, the contacts search finds Ann,
the calendar holds the two appointments, an IM goes to the relay's gateway,
and a second account added on the relay registers and logs in. Each step
prints one line; the session exits 1 at the first failure.

syncengine_demo_session.py [ROOT] [XML_PORT]

ROOT is the demo's host root (default ${QEL_HOME:-~/.qel}/syncengine),
whose relay event log the session reads; XML_PORT the engine's XML port
(by default the running engine's, as the demo client finds it). Start the
demo first, e.g.
    tools/run syncengine &     # or QEL_RUN_BUILD=build/dev tools/run syncengine &
    syncengine/tests/syncengine_demo_session.py
"""

import os
import shutil
import subprocess
import sys
import time

TREE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(TREE, "testing", "peers", "ipc"))
import syncengine_demo as demo  # noqa: E402
from ipc_client import KEY_DATA, Short  # noqa: E402

DEADLINE = float(os.environ.get("SYNCENGINE_DEADLINE", "120"))   # sanitizer builds are slow on a loaded machine
SUBJECT, BODY = 0x101801, 0x101802


def wait_for(what, check):
    end = time.monotonic() + DEADLINE
    while True:
        value = check()
        if value:
            return value
        if time.monotonic() > end:
            raise SystemExit("FAILED: timed out waiting for " + what)
        time.sleep(0.25)


def step(text):
    print("ok:", text, flush=True)


def remove_home(home, kept):
    """Removes the session's folder, or keeps it (SYNC_KEEP_ROOT) and says
    where the roots are: kept names that place."""
    if os.environ.get("SYNC_KEEP_ROOT"):
        print("the %s kept in %s" % kept, file=sys.stderr)
    else:
        shutil.rmtree(home, ignore_errors=True)


def relay_events(root):
    try:
        with open(os.path.join(root, "demo", "relay-events.txt")) as f:
            return f.read().splitlines()
    except OSError:
        return []


def relay_items(root, content, verdicts=("accepted",)):
    """(verdict, sync id, update type, item text) of every item of the
    device's sync requests of a service that the relay answered with one of
    the verdicts ("accepted", "refused", "rejected"), in order."""
    out = []
    for e in relay_events(root):
        words = e.split(" ", 2)
        if len(words) < 3 or words[0] not in ["sync-" + v for v in verdicts] or words[1] != str(content):
            continue
        listed = e.split(" items=", 1)[1] if " items=" in e else ""
        for item in filter(None, listed.split(",")):
            fields = item.split(":")
            if len(fields) >= 4 and fields[1].isdigit():
                out.append((words[0][len("sync-"):], fields[0], int(fields[1]), item))
    return out


def journey_client(root):
    """The demo client's command line and environment as a person runs it
    beside this demo: QEL_HOME names the root's parent when the root is
    QEL_HOME/syncengine (as tools/run names it), else --root names it; the
    ports are left for the client to find."""
    env = {k: v for k, v in os.environ.items() if k != "QEL_SYNC_IPC_PORTS"}
    client = [sys.executable, os.path.join(TREE, "testing", "peers", "ipc", "syncengine_demo.py")]
    if os.path.basename(os.path.normpath(root)) == "syncengine":
        env["QEL_HOME"] = os.path.dirname(os.path.normpath(root))
    else:
        client += ["--root", root]
    return client, env


# Lines a person should not meet in the demo's logs after a journey: the
# ordinary end of a client seen as a failure, and compiler signatures.
UNWANTED = ("failed to send data", "E_CONNECTION_RESET", "qelResultToJexResult", "received unexpected result")


def unwanted_log_lines(root):
    """The lines of the engine's and the platform's logs of the root (and the
    demo's own output, where the session runner keeps it) that carry one of
    UNWANTED."""
    files = [os.path.join(root, "Home", "logs", "jex.log"), os.path.join(root, "demo.log")]
    log_dir = os.path.join(root, "Log")
    if os.path.isdir(log_dir):
        files += [os.path.join(log_dir, n) for n in os.listdir(log_dir)]
    found = []
    for path in files:
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                found += [line.rstrip() for line in f if any(u in line for u in UNWANTED)]
        except OSError:
            pass
    return found


def engine_pid(root):
    """The launcher process running the engine of the root."""
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % name, "rb") as f:
                words = f.read().split(b"\0")
        except OSError:
            continue
        if words[0].endswith(b"qel-launch") and b"--root" in words[:-1] and \
                os.path.realpath(os.fsdecode(words[words.index(b"--root") + 1])) == os.path.realpath(root):
            return int(name)
    raise SystemExit("FAILED: the engine of %s is not running" % root)


def quiet_call(session, command, args):
    """The answer's data, or None when the call failed."""
    response = session.client.call(command, args)
    error = response.get(demo.KEY_RESULT)
    if isinstance(error, demo.Error) and (error.code or error.result & 0xC0000000):
        return None
    return response.get(KEY_DATA)


def set_push_window(session, start, stop, accounts):
    """Makes every day a working day whose push window runs from minute
    `start` to minute `stop` of the local day, for each of the accounts (0
    the engine's own settings)."""
    session.set_push_window(start, stop, sorted(accounts))


def always_in_push_window(session):
    """Makes every day a working day whose push window runs from 00:00 to
    23:59, so that the link stays up and the gateway takes IMs while it
    comes back whatever the day and the hour the session runs at (outside
    the default window, 07:00 to 21:00 on working days, the engine connects
    only on demand and refuses IMs while it is off the relay)."""
    set_push_window(session, 0, 23 * 60 + 59, {0, int(session.account)})


def window_twelve_hours_away():
    """(start, stop) of a push window of one minute twelve hours from now,
    local time: the session runs in the engine's night, whatever the hour."""
    return demo.push_window("night")


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else demo.default_root()
    port = int(sys.argv[2]) if len(sys.argv) > 2 else demo.engine_ports(root)[1]
    demo.wait_for_engine(port, DEADLINE)
    s = demo.Demo(port, 1, DEADLINE)
    a = s.account

    accounts = wait_for("the demo account", lambda: quiet_call(s, "Application.GetAccounts", [None, None]))
    step("the engine holds %d account(s)" % len(accounts))
    wait_for("the relay's mails, contacts and appointments",
             lambda: all(any(e.startswith("sync-results %d " % c) for e in relay_events(root)) for c in (256, 257, 258)))
    step("the relay's content reached the phone (its results came back)")

    folders = wait_for("the mail folders", lambda: quiet_call(s, "Mail.GetFolderList", [a]))
    if demo.INBOX not in folders:
        raise SystemExit("FAILED: no Inbox among %r" % folders)
    step("mail folders: %s" % ", ".join(folders))
    summaries = wait_for("three mails in the Inbox",
                         lambda: (lambda m: m if m and len(m) >= 3 else None)(
                             quiet_call(s, "Mail.GetMessageSummaries", [a, demo.INBOX])))
    subjects = sorted(str(m.get(SUBJECT)) for m in summaries if isinstance(m, dict))
    if "Welcome to the demo account" not in subjects:
        raise SystemExit("FAILED: the demo mails are missing: %r" % subjects)
    step("Inbox: %s" % "; ".join(subjects))
    ids = quiet_call(s, "Mail.GetMessageList", [a, demo.INBOX]) or []
    mails = [quiet_call(s, "Mail.GetMessage", [a, demo.INBOX, i]) for i in ids[:3]]
    welcome = [m for m in mails if isinstance(m, dict) and m.get(SUBJECT) == "Welcome to the demo account"]
    if not welcome or "relay emulator" not in str(welcome[0].get(BODY)):
        raise SystemExit("FAILED: the welcome mail does not read whole: %r" % mails)
    step("read the welcome mail (%d characters)" % len(str(welcome[0].get(BODY))))

    found = wait_for("Ann among the contacts", lambda: quiet_call(s, "Contacts.LocalSearch", [a, "ann", None, False]))
    if not found or not found[0]:
        raise SystemExit("FAILED: the contacts search found nothing")
    step("contacts search 'ann': %d match(es)" % len(set(found[0])))

    appointments = wait_for("two appointments", lambda: (lambda l: l if l and len(l) >= 2 else None)(
        quiet_call(s, "Calendar.GetAppointmentList", [a])))
    step("calendar: %d appointments" % len(appointments))

    s.call("IM.SetOperationMode", [a, Short(2)])
    wait_for("the gateway online", lambda: (lambda g: isinstance(g, dict) and g.get(demo.GATEWAY_STATUS) == 1)(
        quiet_call(s, "IM.GetGatewayStatus", [a])))
    s.call("IM.Send", [a, "bob@example.org", "hello from the demo session"])
    wait_for("the IM at the relay's gateway",
             lambda: "im in=request command=13 to=bob@example.org body=hello_from_the_demo_session" in relay_events(root))
    step("IM sent to bob@example.org, taken by the relay's gateway")

    second = s.add_account("eve%d" % os.getpid(), "secret")
    step("a second account (%s) registered and logged in on the relay" % second)

    # The demo client prints what a person reads: names, local dates,
    # labelled fields, no raw keys and no empty entries. It runs as the
    # README's journey has it, without a port: it finds the engine's (moved)
    # ports from the host root under QEL_HOME.
    client, env = journey_client(root)
    shown = {}
    for command in (["folders"], ["mails"], ["read", demo.INBOX, ids[0]], ["contacts", "ann"], ["appointments"],
                    ["status"]):
        done = subprocess.run(client + command, capture_output=True, text=True, timeout=DEADLINE, env=env)
        out = done.stdout
        raw = [line for line in out.splitlines() if "0x" in line or "None" in line or line.rstrip().endswith(":")
               or "''" in line]
        if done.returncode != 0 or raw or not out.strip():
            raise SystemExit("FAILED: the demo client's %s prints %r" % (command[0], raw or out + done.stderr))
        shown[command[0]] = out
    if ("Inbox" not in shown["folders"] or "Ann Lee" not in shown["contacts"] or "Subject:" not in shown["read"]
            or "unread IMs: " not in shown["status"]):
        raise SystemExit("FAILED: the demo client's answers lack names: %r" % shown)
    step("the demo client prints folder names, dates, labelled fields and no raw keys")

    unwanted = unwanted_log_lines(root)
    if unwanted:
        raise SystemExit("FAILED: %d log lines of clients' ordinary ends or signatures, e.g. %s"
                         % (len(unwanted), unwanted[0]))
    step("the logs hold no failure lines for clients' ordinary ends and no compiler signatures")

    # What the demo printed on its terminal (the session runner keeps it in
    # the root): its own lines, the demo client's and the engine's warnings
    # and errors, not the engine's whole log.
    terminal = os.path.join(root, "demo.log")
    if os.path.exists(terminal):
        with open(terminal, errors="replace") as f:
            lines = f.read().splitlines()
        chatter = [line for line in lines if " INFO [" in line or " DEBUG [" in line]
        if len(lines) > 20 or chatter:
            raise SystemExit("FAILED: the demo's terminal shows %d lines, %d of them the engine's log, e.g. %r"
                             % (len(lines), len(chatter), (chatter or lines)[-1]))
        step("the demo's terminal shows %d lines: its own, the demo client's, the engine's warnings" % len(lines))

    open_to_others = [os.path.join(d, n) for d, dirs, files in os.walk(os.path.join(root, "Home", "data"))
                      for n in dirs + files if os.stat(os.path.join(d, n)).st_mode & 0o077]
    if open_to_others:
        raise SystemExit("FAILED: data open to other users: %s" % ", ".join(open_to_others[:5]))
    step("every data folder and file is the owner's alone")
    print("session passed", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
