#!/usr/bin/python3
"""The engine's background requests of the request table
(syncengine/README.md) through the fault proxy (QEL_SYNC_FAULT_PROXY=1):
for each row the proxy makes the quiet link silent (`mode silent existing`:
new links pass), the row's request is started over IPC, and the session
measures when the engine has a new link and when the request reached the
relay on it, against the row's figures. The rows (SYNC_BACKGROUND_ROWS, by
default all):

- im-state: the IM operation mode and presence: sent again on every new
  link (they are the account's current state), the new presence among them;
- upgrade: the upgrade check the user asks for (Application.CheckUpgrade):
  its answer is waited for 60 s; one that went into the silence is not sent
  again (the next is the periodic one) and its call ends failed;
- settings: a setting the relay holds changed on the phone (the mail
  service's age limit): the settings request into the silence is sent again
  on the new link as soon as the relay's status there shows that it never
  had it, and the relay takes it, once; any other settings request the
  relay has meanwhile is the engine's own (the contacts service's hold of
  server updates, let go once the first sync's contacts reload ended),
  never the change again.

Each row prints one line with its figures; the session exits 1 at the first
failure.

syncengine_background_session.py ROOT XML_PORT
"""

import os
import sys
import threading
import time

import syncengine_demo_session as session
import syncengine_fault_proxy_session as proxied
import syncengine_reconnect_session as reconnect

demo = session.demo
Short = session.Short
# The probe's 15 s after a 5 s overdue answer, the back-off, a margin.
NEW_LINK_BOUND = 60
# The new link, then the status exchange on it, a margin.
SETTINGS_BOUND = NEW_LINK_BOUND + 30
# How long after the change reached the relay a repeat is looked for.
SETTLE = 10
# Settings the engine changes by itself that the relay holds: the contacts
# service's hold of server updates (service:context:property).
OWN_SETTINGS = ("258:0:4",)


class Silence:
    """A quiet link made silent: the relay's event count then, when, and
    (watched meanwhile) when the relay had the engine's next link."""

    def __init__(self, s, root, proxy):
        self.root = root
        proxy.mode("pass")
        proxied.quiet_link(s, proxy)
        self.mark, links = len(session.relay_events(root)), reconnect.links(root)
        proxy.mode("silent existing")
        self.since, self.relinked = time.monotonic(), None
        watcher = threading.Thread(target=self._watch, args=(links,), daemon=True)
        watcher.start()

    def _watch(self, links):
        end = self.since + 300
        while time.monotonic() < end and reconnect.links(self.root) <= links:
            time.sleep(0.25)
        self.relinked = time.monotonic() - self.since

    def new_link(self):
        """Seconds from the silence to the new link, within NEW_LINK_BOUND."""
        session.wait_for("a new link to the relay", lambda: self.relinked is not None)
        if self.relinked > NEW_LINK_BOUND:
            raise SystemExit("FAILED: the engine made a new link %.0f s after the silence, past %d s" %
                             (self.relinked, NEW_LINK_BOUND))
        return self.relinked

    def events(self):
        return session.relay_events(self.root)[self.mark:]

    def took(self):
        return time.monotonic() - self.since


def im_state_row(s, root, proxy):
    quiet = Silence(s, root, proxy)
    s.call("IM.SetPresence", [s.account, Short(2), "in the silence", Short(1), None])
    wanted = "im in=request command=11 user=None presence=2 status=in_the_silence"
    session.wait_for("the presence on the new link", lambda: wanted in quiet.events())
    took = quiet.took()
    if not any(e.startswith("im in=request command=8 ") for e in quiet.events()):
        raise SystemExit("FAILED: the new link carried no operation mode")
    session.step("IM operation mode and presence: a new link %.0f s after the silence, the mode and the new "
                 "presence on it after %.0f s" % (quiet.new_link(), took))


def upgrade_row(s, root, proxy):
    quiet = Silence(s, root, proxy)
    s.client.request("Application.CheckUpgrade", [])
    response = s.answer("Application.CheckUpgrade")
    took = quiet.took()
    error = response.get(demo.KEY_RESULT)
    checks = sum(1 for e in quiet.events() if e.startswith("upgrade-check"))
    failed = isinstance(error, demo.Error) and (error.code or error.result & 0xC0000000)
    # Sent into the silence it is not answered and not sent again; one that
    # waited for the new link is answered there.
    if failed and checks != 0:
        raise SystemExit("FAILED: an upgrade check that failed reached the relay %d times" % checks)
    if not failed and checks != 1:
        raise SystemExit("FAILED: an upgrade check answered was at the relay %d times" % checks)
    if took > 60 + 30:
        raise SystemExit("FAILED: the upgrade check ended after %.0f s, past its 60 s" % took)
    outcome = "failed with %r" % error if failed else "answered"
    session.step("upgrade check: a new link %.0f s after the silence; the check %s after %.0f s, at the relay %d "
                 "time(s)" % (quiet.new_link(), outcome, took, checks))


def settings_row(s, root, proxy):
    quiet = Silence(s, root, proxy)
    # The mail service's age limit, a setting the relay holds.
    s.call("Settings.SetValue", [s.account, Short(256), 1, 9])
    wanted = "values=256:0:1/"

    def taken():
        return [e for e in quiet.events() if e.startswith("settings-request ") and wanted in e]
    end = time.monotonic() + SETTINGS_BOUND
    while not taken():
        if time.monotonic() > end:
            raise SystemExit("FAILED: the changed setting did not reach the relay within %d s" % SETTINGS_BOUND)
        time.sleep(1)
    took = quiet.took()
    time.sleep(SETTLE)
    if len(taken()) != 1:
        raise SystemExit("FAILED: the changed setting reached the relay %d times: %r" % (len(taken()), taken()))
    others = [e for e in quiet.events() if e.startswith("settings-request ") and wanted not in e]
    if any(e.split(" values=", 1)[-1] not in ("%s/0" % v for v in OWN_SETTINGS) for e in others):
        raise SystemExit("FAILED: settings requests besides the change that are not the engine's own: %r" % others)
    session.step("settings request: a new link %.0f s after the silence, the change at the relay after %.0f s, "
                 "once%s" % (quiet.new_link(), took,
                             " (and the engine's own %d)" % len(others) if others else ""))


ROWS = {"im-state": im_state_row, "upgrade": upgrade_row, "settings": settings_row}


def main():
    root, port = sys.argv[1], int(sys.argv[2])
    rows = os.environ.get("SYNC_BACKGROUND_ROWS", " ".join(ROWS)).split()
    if not rows or any(r not in ROWS for r in rows):
        raise SystemExit("FAILED: SYNC_BACKGROUND_ROWS names rows of %s, not %r" % (", ".join(ROWS), rows))
    s, proxy = proxied.synced_through_the_proxy(root, port)
    for row in rows:
        ROWS[row](s, root, proxy)
    print("session passed", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
