#!/usr/bin/python3
"""A scripted session of the demo started twice in one host root, as a person
stops `tools/run syncengine` and starts it again: tools/syncengine-demo runs
under umask 022 on IPC ports the engine takes (free ones, written into the
root). The first start syncs the demo account, an IM comes from bob, a
contact is made on the phone (and taken by the relay) and a second account
is added. After a stop and a second start in the same root the demo client
(run as the README has it, finding the root's ports by itself) shows the
same contacts, appointments and status, the phone's store holds each demo
item once, the relay registered nobody again and pushed nothing again, and
the engine goes on syncing: another contact made on the phone and an IM
reach the relay, and another account is added (its registration needs the
device's key pair, read back from the engine's settings). The demo client
started in the same instant as each start finds the root's own engine once
it listens. Everything the demo wrote is the owner's alone and the relay
emulator's command line holds no key. Each step prints one line; the
session exits 1 at the first failure.

With --beside-default-engine an engine of another host root runs on the
engine's default ports (4005, 4006) throughout, as a person's own demo may:
the demo client started with each start never takes it for the root's.

syncengine_restart_session.py BUILD [--beside-default-engine]
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile

import syncengine_demo_session as session

demo = session.demo
Short = session.Short
TREE = session.TREE
CONT_NAME, CONT_EMAIL = 0x102028, 0x102005
CONTACTS = 258
# What a person reads after each start.
SHOWN = (["contacts", "ann"], ["contacts", "cleo"], ["appointments"], ["status"])


class Demo:
    """tools/syncengine-demo in the root, started and stopped."""

    def __init__(self, build, root):
        self.build, self.root = build, root
        self.process = None
        self.ports = None

    def start(self, n, other=None):
        """The demo's start n, the demo client started in the same instant,
        as the README has it (no ports named): it finds the root's ports once
        its engine wrote them, never another root's engine. With other (an
        engine on the default ports) the client starts first, before the
        root has any ports, meets that engine, says that it is another
        root's and waits for this root's."""
        client, client_env = session.journey_client(self.root)
        command = client + ["contacts", "ann"]
        said = ""
        if other:
            other_root = other.answering()
            asking = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=client_env)
            said = asking.stderr.readline()
            wanted = "is the engine of host root %s, not the one of %s" % (other_root, self.root)
            if wanted not in said:
                asking.kill()
                raise SystemExit("FAILED: the demo client started before demo start %d said %r, not %r"
                                 % (n, said, wanted))
        # The engine takes free ports and writes them into the root.
        env = dict(os.environ, QEL_SYNC_IPC_PORTS="0 0 0")
        log = open(os.path.join(os.path.dirname(self.root), "demo-%d.log" % n), "w")
        self.process = subprocess.Popen([os.path.join(TREE, "tools", "syncengine-demo"), self.build, self.root],
                                        stdout=log, stderr=subprocess.STDOUT, env=env,
                                        preexec_fn=lambda: os.umask(0o022))
        if other:
            out, err = asking.communicate(timeout=demo.FIRST_SYNC_BOUND)
            found = subprocess.CompletedProcess(command, asking.returncode, out, said + err)
        else:
            found = subprocess.run(command, capture_output=True, text=True, timeout=demo.FIRST_SYNC_BOUND,
                                   env=client_env)
        if found.returncode != 0 or "Ann Lee" not in found.stdout:
            raise SystemExit("FAILED: the demo client started with demo start %d said: %s%s" %
                             (n, found.stdout, found.stderr))
        if other:
            session.step("the demo client started before demo start %d said: %s" % (n, said.strip()))
        self.ports = demo.root_engine_ports(self.root, session.DEADLINE)

    def stop(self):
        # The demo ends once its engine has.
        self.process.send_signal(signal.SIGTERM)
        self.process.wait(timeout=session.DEADLINE)


class DefaultEngine:
    """An engine of a host root of its own on the default ports, as the
    launcher starts it with no ports asked for."""

    def __init__(self, build, home):
        self.root = os.path.join(home, "default-engine")
        os.makedirs(self.root, mode=0o700)
        self.process = subprocess.Popen(
            [os.path.join(build, "tools", "launcher", "qel-launch"), "--root", self.root, "--res",
             os.path.join(TREE, "syncengine", "res"), os.path.join(build, "apps", "libjexclientengine.so")],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.tested = os.path.realpath(root_of(home))
        session.step("an engine of another host root (%s) answers on the default port %d"
                     % (self.answering(), demo.DEFAULT_PORTS[1]))

    def answering(self):
        """The host root of the engine that answers on the default XML port
        now: this one's, or, when another program's engine held the
        defaults first (another run's on this machine), that one's."""
        port = demo.DEFAULT_PORTS[1]
        return session.wait_for("an engine of another root on port %d" % port,
                                lambda: (lambda r: r if r not in (None, "", self.tested) else None)(
                                    demo.listener_root(port)))

    def stop(self):
        subprocess.run([os.path.join(TREE, "tools", "ctl"), "--root", self.root, "app.terminate"],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            self.process.wait(timeout=session.DEADLINE)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def root_of(home):
    return os.path.join(home, "syncengine")


def count(root, prefix):
    return sum(1 for e in session.relay_events(root) if e.startswith(prefix))


def shown(root):
    """The demo client's answers, run as the README's journey runs it."""
    client, env = session.journey_client(root)
    out = {}
    for command in SHOWN:
        done = subprocess.run(client + command, capture_output=True, text=True, timeout=session.DEADLINE, env=env)
        if done.returncode != 0:
            raise SystemExit("FAILED: the demo client's %s: %s" % (" ".join(command), done.stderr))
        out[" ".join(command)] = done.stdout
    return out


def pim_counts(root):
    query = ("select count(*) from contacts where book_id > 0; select count(*) from events; "
             "select count(*) from calendars")
    # The tool waits out a write the engine holds, and a failed read fails.
    done = subprocess.run(["sqlite3", "-cmd", ".timeout 10000", os.path.join(root, "pim.db"), query],
                          capture_output=True, text=True, check=True)
    return done.stdout.split()


def make_contact(s, root, given, family, email):
    """Makes the contact on the phone and waits for the relay to take its add."""
    before = len(session.relay_items(root, CONTACTS))
    record = {CONT_NAME: [{}, {0: family, 1: given}], CONT_EMAIL: [{0: ["WORK"]}, email]}
    s.call("Contacts.CreateContact", [s.account, record, None])
    session.wait_for("%s's add at the relay" % given,
                     lambda: [i for i in session.relay_items(root, CONTACTS)[before:] if i[2] == 1])


def im_exchange(s, root, text):
    s.call("IM.SetOperationMode", [s.account, Short(2)])
    session.wait_for("the gateway online", lambda: (lambda g: isinstance(g, dict) and g.get(
        demo.GATEWAY_STATUS) == 1)(session.quiet_call(s, "IM.GetGatewayStatus", [s.account])))
    s.call("IM.Send", [s.account, "bob@example.org", text])
    wanted = "body=" + text.replace(" ", "_")
    session.wait_for("the IM at the gateway", lambda: any(wanted in e for e in session.relay_events(root)))


def owner_only(root):
    """The root and the paths under it that others may read, write or enter."""
    loose = [root] if os.stat(root).st_mode & 0o077 else []
    for folder, dirs, files in os.walk(root):
        for name in dirs + files:
            path = os.path.join(folder, name)
            if not os.path.islink(path) and os.lstat(path).st_mode & 0o077:
                loose.append(path)
    return loose


def relay_command_line(root):
    with open(os.path.join(root, "demo", "relay.pid")) as f:
        pid = int(f.read())
    with open("/proc/%d/cmdline" % pid, "rb") as f:
        return f.read().replace(b"\0", b" ").decode()


def tell_the_end(root):
    """After a failure, before the root goes: the relay's last events and the
    end of each demo start's output, to stderr."""
    print("the relay's last events:", *session.relay_events(root)[-40:], sep="\n  ", file=sys.stderr)
    for n in (1, 2):
        try:
            with open(os.path.join(os.path.dirname(root), "demo-%d.log" % n), errors="replace") as f:
                lines = f.read().splitlines()[-20:]
        except OSError:
            continue
        print("the end of demo start %d's output:" % n, *lines, sep="\n  ", file=sys.stderr)


def main():
    build = os.path.abspath(sys.argv[1])
    home = tempfile.mkdtemp()
    root = root_of(home)
    d = Demo(build, root)
    other = None
    try:
        if sys.argv[2:] == ["--beside-default-engine"]:
            other = DefaultEngine(build, home)
        return run(d, root, other)
    except SystemExit:
        tell_the_end(root)
        raise
    finally:
        if d.process and d.process.poll() is None:
            d.process.send_signal(signal.SIGTERM)
            d.process.wait(timeout=session.DEADLINE)
        if other:
            other.stop()
        shutil.rmtree(home, ignore_errors=True)


def run(d, root, other):
    # First start: the demo account syncs, bob writes, the phone adds a
    # contact, a second account comes.
    d.start(1, other)
    s = demo.Demo(d.ports[1], 1, session.DEADLINE)
    session.wait_for("the first sync of mail, calendar and contacts",
                     lambda: all(count(root, "sync-results %d " % c) for c in (256, 257, 258)))
    session.always_in_push_window(s)
    im_exchange(s, root, "hello before the stop")
    session.wait_for("bob's IM", lambda: "unread IMs: 1" in shown(root)["status"])
    make_contact(s, root, "Cleo", "Marsh", "cleo@demo.example")
    s.add_account("eve", "secret")
    first = session.wait_for("the second account up", lambda: (lambda v: v if v["status"].count("endpoint: up") == 2
                                                              else None)(shown(root)))
    counts = pim_counts(root)
    session.step("first start: synced, an IM from bob, Cleo made on the phone and taken, eve added; the phone "
                 "holds %s contacts, %s appointments" % (counts[0], counts[1]))
    loose = owner_only(root)
    if loose:
        raise SystemExit("FAILED: open to others under umask 022: %s" % ", ".join(loose[:5]))
    key = open(os.path.join(root, "demo", "master.key")).read().strip()
    if key in relay_command_line(root):
        raise SystemExit("FAILED: the relay emulator's command line holds the master key")
    session.step("everything the demo wrote is the owner's alone; no key on the emulator's command line")

    # Second start in the same root: everything as it was, nothing again.
    s.client.close()
    d.stop()
    d.start(2)
    s = demo.Demo(d.ports[1], 1, session.DEADLINE)
    second = session.wait_for("the same state after the second start",
                              lambda: (lambda v: v if v == first else None)(shown(root)))
    if pim_counts(root) != counts:
        raise SystemExit("FAILED: the phone's store holds %s after the second start, %s before"
                         % (pim_counts(root), counts))
    if count(root, "registered") or count(root, "sync-pushed"):
        raise SystemExit("FAILED: the relay registered or pushed again: %r" % session.relay_events(root))
    if "adding the demo account failed" in open(os.path.join(os.path.dirname(root), "demo-2.log")).read():
        raise SystemExit("FAILED: the second start's provisioning failed")
    session.step("second start: the same contacts, appointments and status (%d lines), each demo item once, "
                 "nothing registered or pushed again" % sum(v.count("\n") for v in second.values()))

    # It goes on syncing.
    make_contact(s, root, "Dee", "Hart", "dee@demo.example")
    im_exchange(s, root, "hello after the restart")
    third = s.add_account("zed", "secret")
    session.step("after the restart a contact made on the phone and an IM reached the relay, and another account "
                 "(%s) registered and logged in" % third)
    print("session passed", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
