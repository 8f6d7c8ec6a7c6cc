#!/usr/bin/python3
"""A scripted session of the engine's answers to what the relay pushes,
lost with their link: the demo runs through the fault proxy
(QEL_SYNC_FAULT_PROXY=1) with a relay that pushes the inbox's mails late
(relay-content-late-push.json: at the second mail packet of the device).
For each row the relay spoke last on a quiet link; the proxy lets the
engine's next request through and then drops whatever the engine sends on
that link (`drop`: the relay's pushes still arrive), so the engine's
answers to the pushes are lost; new links pass. The engine finds the link
mute and makes a new one; the relay's status exchange there shows what the
engine no longer holds, and the relay sends its unanswered pushes again:

- pushed IM: an IM to bob asking for his reply ("reply: ..."); the gateway
  answers it and pushes bob's reply; sent again on the new link, the
  engine answers it and keeps the reply once (one more unread IM, the
  thread holding it once);
- pushed update: a mail sent has the relay push the inbox's three mails;
  sent again on the new link, the engine answers it and holds each mail
  once.

Once the answers were dropped, a setting the relay holds is changed: its
request gets no answer on the mute link, so the engine probes it and makes
the new link (the request then goes on it).

Each step prints one line; the session exits 1 at the first failure.

syncengine_lost_answer_session.py ROOT XML_PORT
"""

import sys
import time

import syncengine_demo_session as session
import syncengine_fault_proxy_session as proxied
import syncengine_reconnect_session as reconnect

demo = session.demo
Short = session.Short
QUIET = 3.0
# The probe's 15 s after a 5 s overdue answer, the back-off, the status
# exchange, a margin.
AGAIN_BOUND = 90
SUBJECT, BODY, TO, ADDRESS, NAME = 0x101801, 0x101802, 0x101806, 0x101814, 0x101815
IM_BODY = 0x10741A


def relay_spoke_last(s, proxy):
    """Until the relay spoke last on the link (the answer to an upgrade
    check is its last word) and the link then carried nothing for QUIET
    seconds: the engine's next request is then the first the proxy
    counts."""
    s.call("Application.CheckUpgrade", [])

    def quiet():
        before = proxy.stats()["requests_total"]
        time.sleep(QUIET)
        return proxy.stats()["requests_total"] == before
    session.wait_for("a quiet link", quiet)


def drop_after_the_next_request(s, proxy):
    relay_spoke_last(s, proxy)
    proxy.reset_stats()
    proxy.next(1, "pass")
    proxy.mode("drop")


def answers_dropped(s, proxy, root, links, value):
    """Once the proxy dropped what the engine sent, new links pass; a
    setting changed (the mail service's age limit to value) has the engine
    find the link mute: it has a new link. When the change went, and the
    relay's event count then."""
    session.wait_for("the engine's answers dropped", lambda: proxy.stats()["requests"].get("drop", 0) > 0)
    proxy.mode("pass")
    since, mark = time.monotonic(), len(session.relay_events(root))
    s.call("Settings.SetValue", [s.account, Short(256), 1, value])
    session.wait_for("a new link to the relay", lambda: reconnect.links(root) > links)
    return since, mark


def events_since(root, mark, prefix):
    return [e for e in session.relay_events(root)[mark:] if e.startswith(prefix)]


def pushed_im_row(s, root, proxy):
    a = s.account
    links, mark = reconnect.links(root), len(session.relay_events(root))
    unread = session.quiet_call(s, "IM.GetUnreadMessageCount", [a])
    drop_after_the_next_request(s, proxy)
    s.call("IM.Send", [a, "bob@example.org", "reply: lost answers"])
    since, again_mark = answers_dropped(s, proxy, root, links, 8)
    end = time.monotonic() + AGAIN_BOUND
    while not events_since(root, again_mark, "im-again command=13") or \
            not events_since(root, again_mark, "im in=response command=14"):
        if time.monotonic() > end:
            raise SystemExit("FAILED: bob's message was not sent again and answered on the new link: %r"
                             % session.relay_events(root)[again_mark:])
        time.sleep(0.5)
    took = time.monotonic() - since
    time.sleep(QUIET)
    thread = session.quiet_call(s, "IM.GetMessageThread", [a, "bob@example.org"]) or []
    held = [m for m in thread if isinstance(m, dict) and m.get(IM_BODY) == "bob's reply to lost answers"]
    now_unread = session.quiet_call(s, "IM.GetUnreadMessageCount", [a])
    if len(held) != 1 or now_unread != unread + 1:
        raise SystemExit("FAILED: bob's reply pushed again is held %d times, %r unread (%r before): %r"
                         % (len(held), now_unread, unread, thread))
    session.step("pushed IM: its answer lost, bob's reply sent again on the new link and answered %.0f s after "
                 "the setting's change; held once, one more unread" % took)


def pushed_update_row(s, root, proxy):
    a = s.account
    links, mark = reconnect.links(root), len(session.relay_events(root))
    inbox = session.quiet_call(s, "Mail.GetMessageList", [a, demo.INBOX]) or []
    if inbox:
        raise SystemExit("FAILED: the inbox holds %d mails before the late push" % len(inbox))
    drop_after_the_next_request(s, proxy)
    s.call("Mail.SendMessage", [a, {SUBJECT: "Asking for the inbox", BODY: "A mail that has the relay push.",
                                    TO: [{ADDRESS: "bob.stone@demo.example", NAME: "Bob Stone"}]}, True])
    session.wait_for("the inbox pushed", lambda: events_since(root, mark, "sync-pushed 256 "))
    since, again_mark = answers_dropped(s, proxy, root, links, 9)
    end = time.monotonic() + AGAIN_BOUND
    while not events_since(root, again_mark, "sync-again 256 ") or \
            not events_since(root, again_mark, "sync-results 256 "):
        if time.monotonic() > end:
            raise SystemExit("FAILED: the inbox's push was not sent again and answered on the new link: %r"
                             % session.relay_events(root)[again_mark:])
        time.sleep(0.5)
    took = time.monotonic() - since
    ids = session.wait_for("the inbox's three mails", lambda: (lambda m: m if len(m) >= 3 else None)(
        session.quiet_call(s, "Mail.GetMessageList", [a, demo.INBOX]) or []))
    time.sleep(QUIET)
    ids = session.quiet_call(s, "Mail.GetMessageList", [a, demo.INBOX]) or []
    subjects = [(session.quiet_call(s, "Mail.GetMessage", [a, demo.INBOX, i]) or {}).get(SUBJECT) for i in ids]
    if len(ids) != 3 or len(set(ids)) != 3 or len(set(subjects)) != 3:
        raise SystemExit("FAILED: the inbox pushed again holds %r" % subjects)
    session.step("pushed update: its answer lost, the inbox's push sent again on the new link and answered %.0f s "
                 "after the setting's change; the three mails held once each" % took)


def main():
    root, port = sys.argv[1], int(sys.argv[2])
    demo.wait_for_engine(port, session.DEADLINE)
    s = demo.Demo(port, 1, session.DEADLINE)
    _, control = proxied.proxy_ports(root)
    proxy = proxied.fault_proxy.ControlClient(control)
    session.wait_for("the demo's first sync", lambda: demo.first_sync(root) == "done")
    pushed_im_row(s, root, proxy)
    pushed_update_row(s, root, proxy)
    print("session passed", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
