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
adds an account without services, whose sync is refused saying so.
The add is also made by a raw IPC client, as an application would make it,
on an engine whose first spawn was killed twice before it listened (at once,
and as its configuration was first written): Provision.AddAccount, the
engine killed as the relay logs the N-th event of the add or as the engine
logs the login; then the next start lists no account that ActivateService
does not find, every account it lists had its add end (its password kept,
as the add asked), and the add made again either adds the account or finds
it, which then takes its services. Each step prints one line; the session
exits 1 at the first failure.

syncengine_account_add_kill_session.py BUILD [EVENTS]
"""

import json
import os
import secrets
import signal
import subprocess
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
STORE_READER = os.path.join(session.TREE, "syncengine", "client", "tests", "store_reader.py")
# The record a raw client adds: the demo's account, its password kept.
RAW_RECORD = {demo.SCOPE: demo.Short(5), demo.EMAIL: "demo@demo.example", demo.NOC: demo.DEMO_NOC,
              demo.HOST: demo.DEMO_HOST, demo.USERNAME: "demo", demo.PASSWORD: "demo", demo.CONNECTOR: "demo",
              demo.BRAND: "demo", demo.NICKNAME: "demo"}
# What the engine logs of the login, in order: the relay's answer read, the
# account active, its services told to the relay (the add's answer next).
LOGIN_LINES = ("Logged in", "Account is exclusive", "Supported services changed")
# Keys of an account's configuration record: its stored password.
RECORD_PASSWORD = "i:31"


def soon(what, check):
    """Waits for check as closely as a kill's moment needs."""
    end = time.monotonic() + session.DEADLINE
    while not check():
        if time.monotonic() > end:
            raise SystemExit("FAILED: timed out waiting for " + what)
        time.sleep(0.002)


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


class RawRoot:
    """A root of the engine alone (the host launcher) behind the relay
    emulator, for a client of its own."""

    def __init__(self, build, root):
        self.build, self.root, self.n, self.process = build, root, 0, None
        os.makedirs(os.path.join(root, "Home"), mode=0o700)
        os.makedirs(os.path.join(root, "demo"))
        key = secrets.token_hex(16)
        keyfile = os.path.join(root, "demo", "master.key")
        with open(keyfile, "w") as f:
            f.write(key + "\n")
        os.chmod(keyfile, 0o600)
        out = os.path.join(root, "demo", "relay.out")
        with open(out, "w") as f:
            self.relay = subprocess.Popen(
                ["/usr/bin/python3", os.path.join(session.TREE, "testing", "peers", "relay", "relay.py"), "serve",
                 "--mode", "provision", "--connections", "1000000", "--master-file", keyfile, "--port", "0",
                 "--endpoint", "777", "--content", DEMO_CONTENT,
                 "--events", os.path.join(root, "demo", "relay-events.txt"),
                 "--state", os.path.join(root, "demo", "relay-state.json")], stdout=f, stderr=subprocess.STDOUT)

        def relay_port():
            if self.relay.poll() is not None:
                with open(out) as f:
                    raise SystemExit("FAILED: the relay emulator ended (%s): %s" % (self.relay.returncode, f.read()))
            with open(out) as f:
                return next((int(line.split()[1]) for line in f if line.startswith("PORT ")), None)
        port = session.wait_for("the relay emulator's port", relay_port)
        with open(os.path.join(root, "Home", "Quillon.cfg"), "w") as f:
            f.write("relay_name=127.0.0.1\nrelay_port=%d\nmaster_key=%s\n" % (port, key))
        with open(os.path.join(root, "Home", "jexdebug.ini"), "w") as f:
            f.write("[ipc]\nbinary_port=0\nxml_port=0\nobserver_port=0\n")

    def log(self, n=None):
        return os.path.join(os.path.dirname(self.root), "engine-%d.log" % (n or self.n))

    def start(self):
        self.n += 1
        try:
            os.remove(os.path.join(self.root, "Home", "jexports.ini"))
        except OSError:
            pass
        with open(self.log(), "wb") as out:
            self.process = subprocess.Popen(
                [os.path.join(self.build, "tools", "launcher", "qel-launch"), "--root", self.root,
                 "--res", os.path.join(session.TREE, "syncengine", "res"),
                 os.path.join(self.build, "apps", "libjexclientengine.so")], stdout=out, stderr=subprocess.STDOUT)

    def listening(self):
        """The XML port, once the engine wrote the ports it took."""
        def port():
            if self.process.poll() is not None:
                raise SystemExit("FAILED: start %d of the engine ended (%s)" % (self.n, self.process.returncode))
            ports = demo.root_ports(self.root)
            return ports[1] if ports and ports[1] else None
        return session.wait_for("start %d of the engine listening" % self.n, port)

    def logged(self, text):
        try:
            with open(self.log(), errors="replace") as f:
                return text in f.read()
        except OSError:
            return False

    def kill(self):
        self.process.send_signal(signal.SIGKILL)
        self.process.wait(timeout=session.DEADLINE)

    def stop(self):
        if self.process and self.process.poll() is None:
            self.kill()
        self.relay.kill()
        self.relay.wait()

    def records(self):
        """The account records of the configuration file, by account id."""
        found = subprocess.run(["/usr/bin/python3", STORE_READER,
                                os.path.join(self.root, "Home", "data", "a0", "cfg.bin")],
                               capture_output=True, text=True, check=True)
        return {int(k[2:]): v for k, v in json.loads(found.stdout).get("s:accounts", {}).items()}


def raw_moments():
    """Where the raw client's add is killed: the relay's events of the add
    (0: as the request goes), the engine's log lines of the login, and as
    the add's answer comes (before any service is enabled)."""
    return [("event", n) for n in range(0, 7)] + [("log", text) for text in LOGIN_LINES] + [("answer", "")]


def raw_add_killed(build, home, moment):
    """Two kills in the first spawn, the raw client's add killed at the
    moment, then a start that looks; False when the add ended first."""
    kind, at = moment
    root = os.path.join(home, "raw-%s-%s" % (kind, str(at).replace(" ", "-")), "syncengine")
    os.makedirs(root, mode=0o700)
    engine = RawRoot(build, root)
    what = "a raw add killed " + {"event": "at the relay's event %s", "log": "at the engine's log line %s",
                                  "answer": "as its answer came%s"}[kind] % at
    try:
        # The first spawn, killed at once and then as it first writes its
        # configuration: both before it listens.
        config = os.path.join(root, "Home", "data", "a0", "cfg.bin")
        for when, ready in (("at once", lambda: True), ("as its configuration is written",
                                                         lambda: os.path.exists(config))):
            engine.start()
            soon("the spawn's moment", lambda: ready() or engine.process.poll() is not None)
            engine.kill()
            if demo.root_ports(root):
                raise SystemExit("FAILED: %s: the spawn killed %s was already listening" % (what, when))
        engine.start()
        client = demo.Client(engine.listening(), xml=True, timeout=session.DEADLINE)
        before = len(session.relay_events(root))
        client.request("Provision.AddAccount", [RAW_RECORD, True])
        reached = {"event": lambda: len(session.relay_events(root)) - before >= at,
                   "log": lambda: engine.logged(at), "answer": lambda: False}[kind]
        answered = []

        def answer_or_moment():
            if reached():
                return True
            client.sock.settimeout(0)
            try:
                answered.append(client.receive_response()[0])
            except (BlockingIOError, demo.Closed):
                pass
            finally:
                client.sock.settimeout(session.DEADLINE)
            return bool(answered)
        soon("%s: the moment or the add's answer" % what, answer_or_moment)
        engine.kill()
        if answered and kind != "answer":
            return False
        client.close()
        events = session.relay_events(root)[before:]
        what += " (%s)" % (events[-1] if events else "no event yet")
        engine.start()
        look = demo.Client(engine.listening(), xml=True, timeout=session.DEADLINE)
        listed = [a for a in look.call("Application.GetAccounts", [None, None]).get(demo.KEY_DATA) or []
                  if isinstance(a, dict) and a.get(ACCOUNT_ID) != LOCAL]
        records = engine.records()
        for account in listed:
            record = records.get(account.get(ACCOUNT_ID)) or {}
            if RECORD_PASSWORD not in record:
                raise SystemExit("FAILED: %s: account %s is listed (status %s) though its add never ended: "
                                 "the password it asked to keep is not kept" % (what, account.get(ACCOUNT_ID),
                                                                               account.get(ACCOUNT_STATUS)))
        again = look.call("Provision.AddAccount", [RAW_RECORD, True])
        error = again.get(demo.KEY_RESULT)
        mine = [a for a in accounts_of(look) if a.get(ACCOUNT_USER) == "demo"]
        if len(mine) != 1:
            raise SystemExit("FAILED: %s: after the add again (%r) %d demo accounts are listed"
                             % (what, error, len(mine)))
        if listed and not (isinstance(error, demo.Error) and error.result == 0xC001001B):
            raise SystemExit("FAILED: %s: the account was listed, the add again answered %r" % (what, error))
        if not listed and (not isinstance(error, demo.Error) or error.code or error.result & 0xC0000000):
            raise SystemExit("FAILED: %s: no account was listed, the add again answered %r" % (what, error))
        account = mine[0].get(ACCOUNT_ID)
        for sid in SERVICES:
            answer = look.call("Provision.ActivateService", [demo.Short(account), demo.Short(sid)])
            error = answer.get(demo.KEY_RESULT)
            if isinstance(error, demo.Error) and (error.code or error.result & 0xC0000000):
                raise SystemExit("FAILED: %s: account %s: ActivateService %d answers %r" % (what, account, sid, error))

        def enabled():
            services = look.call("Provision.GetServices", [demo.Short(account)]).get(demo.KEY_DATA) or {}
            return all((services.get(sid) or {}).get(SERVICE_ENABLED) for sid in SERVICES)
        session.wait_for("%s: the services of account %s enabled" % (what, account), enabled)
        session.step("%s: the next start %s; the account %s takes its services"
                     % (what, "listed it whole" if listed else "listed none, the add again made it", account))
        return True
    except SystemExit:
        for n in range(1, engine.n + 1):
            if os.path.exists(engine.log(n)):
                with open(engine.log(n), errors="replace") as f:
                    print("engine start %d:\n%s" % (n, "".join(f.readlines()[-30:])), file=sys.stderr)
        raise
    finally:
        engine.stop()


def accounts_of(client):
    return [a for a in client.call("Application.GetAccounts", [None, None]).get(demo.KEY_DATA) or []
            if isinstance(a, dict)]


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
        for moment in raw_moments():
            if not raw_add_killed(build, home, moment):
                session.step("the raw add was answered before the %s %s: the add is over" % moment)
        sync_without_services(build, home)
    finally:
        session.remove_home(home, ("roots are", home))
    print("session passed", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
