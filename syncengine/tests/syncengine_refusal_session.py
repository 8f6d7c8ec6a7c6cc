#!/usr/bin/python3
"""A scripted IPC session against the demo whose relay refuses (run with the
content file relay-content-refusing.json): the first two requests of mail,
calendar and contacts are refused with a temporary failure and the fourth
calendar request for good. A mail marked read, an appointment and a contact
made on the phone are each refused twice, stay pending, go again with the
next sync and reach the relay exactly once; a second appointment refused for
good is dropped (never sent again) and reported to the IPC client. Each step
prints one line; the session exits 1 at the first failure.

syncengine_refusal_session.py ROOT XML_PORT
"""

import sys
import time

import syncengine_contacts_session as contacts
import syncengine_demo_session as session
from ipc_client import DateTime, KEY_CMD, KEY_DATA

demo = session.demo
MAIL, CALENDAR, CONTACTS = 256, 257, 258
SUMMARY, START, END = 0x101C01, 0x101C05, 0x101C1D
NOTIFICATION_TYPE, ITEM_DELIVERY_FAILED = 0x107016, 42
HOUR = 3600 * 1000


def sync_now(s):
    """A sync asked for by the user: every service checks for updates and
    sends what waits (a failed one is asked again by the caller's loop)."""
    s.client.call("Application.UpdateAllData", [None])


def attempts(root, content, item):
    """The verdicts of the relay on the requests that carried the item."""
    return [v for v, i, _, _ in session.relay_items(root, content, ("accepted", "refused", "rejected")) if i == item]


def new_item(root, content, before):
    """The sync id of the first item of the service's requests after the
    first `before` ones."""
    seen = session.relay_items(root, content, ("accepted", "refused", "rejected"))[before:]
    return seen[0][1] if seen else None


def until_accepted(s, root, content, item, label):
    """Syncs until the relay took the item; its verdicts then."""
    def taken():
        if "accepted" in attempts(root, content, item):
            return attempts(root, content, item)
        sync_now(s)
        return None
    return session.wait_for("%s at the relay" % label, taken)


def main():
    root, port = sys.argv[1], int(sys.argv[2])
    demo.wait_for_engine(port, session.DEADLINE)
    s = demo.Demo(port, 1, session.DEADLINE)
    a = s.account
    session.wait_for("the first sync", lambda: all(
        any(e.startswith("sync-results %d " % c) for e in session.relay_events(root)) for c in (MAIL, CALENDAR, CONTACTS)))
    released = "settings-request adv= states= values=%d:0:4/0" % CONTACTS
    session.wait_for("the end of the contacts reset", lambda: released in session.relay_events(root))
    session.step("the demo account synced")

    counts = {c: len(session.relay_items(root, c, ("accepted", "refused", "rejected"))) for c in (MAIL, CALENDAR, CONTACTS)}
    mails = s.call("Mail.GetMessageList", [a, demo.INBOX]) or []
    s.call("Mail.SetMessageUnread", [a, demo.INBOX, mails[0], False, None])
    now = int(time.time()) // 3600 * 3600 * 1000
    s.call("Calendar.CreateAppointment", [a, {SUMMARY: "Refused twice", START: DateTime(now + 26 * HOUR),
                                              END: DateTime(now + 27 * HOUR)}, None, None])
    s.call("Contacts.CreateContact", [a, contacts.contact("Rita", "Refused", "rita@demo.example"), None])
    for content, label in ((MAIL, "the mail marked read"), (CALENDAR, "the appointment"), (CONTACTS, "the contact")):
        # A mail's flags wait for the low-priority delay: the sync sends them.
        item = session.wait_for("the first request of %s" % label,
                                lambda: new_item(root, content, counts[content]) or sync_now(s))
        verdicts = until_accepted(s, root, content, item, label)
        if verdicts != ["refused", "refused", "accepted"]:
            raise SystemExit("FAILED: %s (item %s) was answered %r" % (label, item, verdicts))
        session.step("%s (item %s) was refused twice, kept and taken once" % (label, item))

    # A refusal for good: the change is dropped and the client is told.
    events = demo.Client(port, xml=True, timeout=session.DEADLINE)
    before = len(session.relay_items(root, CALENDAR, ("accepted", "refused", "rejected")))
    s.call("Calendar.CreateAppointment", [a, {SUMMARY: "Refused for good", START: DateTime(now + 50 * HOUR),
                                              END: DateTime(now + 51 * HOUR)}, None, None])
    item = session.wait_for("the second appointment's request", lambda: new_item(root, CALENDAR, before))
    if attempts(root, CALENDAR, item) != ["rejected"]:
        raise SystemExit("FAILED: the second appointment was answered %r" % attempts(root, CALENDAR, item))
    told = session.wait_for("the delivery failure at the IPC client", lambda: [
        e for e in [events.receive()] if e.get(KEY_CMD) == "Event.ClientNotification"
        and isinstance(e.get(KEY_DATA), dict) and e[KEY_DATA].get(NOTIFICATION_TYPE) == ITEM_DELIVERY_FAILED])
    session.step("the second appointment (item %s) was refused for good and reported: %r" % (item, told[0][KEY_DATA]))
    # Two syncs later nothing more went: every change went exactly once.
    for _ in range(2):
        sync_now(s)
    for content in (MAIL, CALENDAR, CONTACTS):
        seen = session.relay_items(root, content, ("accepted", "refused", "rejected"))[counts[content]:]
        taken = [i for v, i, _, _ in seen if v == "accepted"]
        if len(taken) != len(set(taken)):
            raise SystemExit("FAILED: a change of service %d was taken twice: %r" % (content, seen))
    if attempts(root, CALENDAR, item) != ["rejected"]:
        raise SystemExit("FAILED: the dropped appointment went again: %r" % attempts(root, CALENDAR, item))
    session.step("no change went twice and the dropped one never again")
    print("session passed", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
