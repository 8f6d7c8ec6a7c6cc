#!/usr/bin/python3
"""The rows of the engine's request table (syncengine/README.md) that a user
of the demo client starts on the relay link, run through the fault proxy in
one of its modes (QEL_SYNC_FAULT_PROXY=1; the mode in SYNC_FAULT_MODE:
refuse, hold, reset, "cut N", "stall N", silent). For each row the mode is
set once the relay spoke last on a quiet link, so that the row's request is
the first it meets, and stands while the request runs (at most FAULT_FOR
seconds once the proxy met it, so that the engine meets a refusal on its
back-off); then the proxy passes again:

- an IM (the demo client's `im`): it ends within its bound, either with
  "sent to" and the gateway holding it once, or with the client's failure
  text and the gateway holding it at most once;
- a contact made and a mail sent (the demo client's `call`): each is taken
  by the relay once, after the link is back.

A link the proxy leaves open and mute (hold, stall, silent) is found by the
engine itself: an answer overdue with nothing from the link, or a request
timed out, has it probed, and it is remade when the probe goes unanswered.

Each step prints one line; the session exits 1 at the first failure.

syncengine_fault_proxy_session.py ROOT XML_PORT
"""

import json
import os
import subprocess
import sys
import time

import syncengine_demo_session as session
import syncengine_reconnect_session as reconnect

sys.path.insert(0, os.path.join(session.TREE, "testing", "peers", "fault-proxy"))
import fault_proxy  # noqa: E402

demo = session.demo
Short = session.Short
CONT_NAME, CONT_EMAIL = 0x102028, 0x102005
SUBJECT, BODY, TO, ADDRESS, NAME = 0x101801, 0x101802, 0x101806, 0x101814, 0x101815
MAIL, CONTACTS = 256, 258
# The demo client's `im`: at most 10 s for the gateway online, then the IM
# request's 60 s; a margin for a loaded machine.
IM_BOUND, MARGIN = 70, 30
FAULT_FOR = 15.0
QUIET = 3.0


def proxy_ports(root):
    try:
        with open(os.path.join(root, "demo", "fault-proxy.json")) as f:
            ports = json.load(f)
        return ports["listen"], ports["control"]
    except (OSError, ValueError, KeyError):
        raise SystemExit("FAILED: the demo runs without the fault proxy (QEL_SYNC_FAULT_PROXY=1)")


def synced_through_the_proxy(root, port):
    """The demo client and the fault proxy's control, once the demo account
    had its first sync of mail, calendar and contacts and its IM service
    was asked online."""
    demo.wait_for_engine(port, session.DEADLINE)
    s = demo.Demo(port, 1, session.DEADLINE)
    _, control = proxy_ports(root)
    proxy = fault_proxy.ControlClient(control)
    session.wait_for("the first sync of mail, calendar and contacts", lambda: all(
        any(e.startswith("sync-results %d " % c) for e in session.relay_events(root)) for c in (256, 257, 258)))
    s.call("IM.SetOperationMode", [s.account, Short(2)])
    return s, proxy


def faulted(stats, name):
    return stats["requests"].get(name, 0) + stats["connections"].get(name, 0) if name == "refuse" else \
        stats["requests"].get(name, 0)


def wait_gateway_online(s):
    session.wait_for("the gateway online", lambda: (lambda g: isinstance(g, dict) and g.get(
        demo.GATEWAY_STATUS) == 1)(session.quiet_call(s, "IM.GetGatewayStatus", [s.account])))


def quiet_link(s, proxy):
    """Until the relay spoke last on the link and it carried nothing more for
    QUIET seconds: the proxy counts what the engine sends after the relay's
    last answer as one request, so the row's request is the first the mode
    meets only when the relay spoke last. An IM's answer is the relay's last
    word (the gateway adds nothing)."""
    wait_gateway_online(s)
    s.call("IM.Send", [s.account, "bob@example.org", "before the row"])

    def quiet():
        before = proxy.stats()["requests_total"]
        time.sleep(QUIET)
        return proxy.stats()["requests_total"] == before
    session.wait_for("a quiet link", quiet)


def fault_once(s, proxy, mode):
    """Sets the mode; returns the call that waits until the proxy faulted a
    request (or refused a connection), lets the fault stand while the row's
    request runs (at most FAULT_FOR seconds more) and then passes again."""
    name = mode.split()[0]
    quiet_link(s, proxy)
    proxy.reset_stats()
    proxy.mode(mode)

    def until_met(what, running=lambda: True):
        session.wait_for("the proxy to meet %s (%s)" % (what, mode), lambda: faulted(proxy.stats(), name))
        end = time.monotonic() + FAULT_FOR
        while running() and time.monotonic() < end:
            time.sleep(0.25)
        proxy.mode("pass")
    return until_met


def im_row(s, root, proxy, mode):
    text = "im under %s" % mode
    links = reconnect.links(root)
    until_met = fault_once(s, proxy, mode)
    client, env = session.journey_client(root)
    started = time.monotonic()
    run = subprocess.Popen(client + ["im", "bob@example.org", text], stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT, text=True, env=env)
    try:
        until_met("the IM", lambda: run.poll() is None)
        said, _ = run.communicate(timeout=IM_BOUND + 2 * MARGIN)
    finally:
        if run.poll() is None:
            run.kill()
            run.wait()
    took = time.monotonic() - started
    if took > IM_BOUND + MARGIN:
        raise SystemExit("FAILED: the IM under %s ended after %.0f s, past its bound of %d s" % (mode, took, IM_BOUND))
    session.wait_for("the engine on the relay again after the IM (%s)" % mode, lambda: reconnect.links(root) > links)
    wanted = "body=" + text.replace(" ", "_")

    def times():
        return sum(1 for e in session.relay_events(root) if wanted in e)
    if run.returncode == 0:
        if "sent to bob@example.org" not in said:
            raise SystemExit("FAILED: the IM under %s ended well but said %r" % (mode, said))
        session.wait_for("the IM sent under %s at the gateway" % mode, times)
    elif not said.strip() or "Traceback" in said:
        raise SystemExit("FAILED: the IM under %s failed without a text: %r" % (mode, said))
    time.sleep(5)
    if times() > 1 or (run.returncode == 0 and times() != 1):
        raise SystemExit("FAILED: the IM under %s (%s) reached the gateway %d times" %
                         (mode, "sent" if run.returncode == 0 else "failed", times()))
    outcome = "sent" if run.returncode == 0 else "failed with %r" % said.strip().splitlines()[-1]
    session.step("IM under %s: %s after %.0f s, at the gateway %d time(s)" % (mode, outcome, took, times()))


def changes_row(s, root, proxy, mode):
    a = s.account
    links = reconnect.links(root)
    contacts, mails = len(session.relay_items(root, CONTACTS)), len(session.relay_items(root, MAIL))
    until_met = fault_once(s, proxy, mode)
    family = "Proxy%s" % mode.split()[0].capitalize()
    s.call("Contacts.CreateContact", [a, {CONT_NAME: [{}, {0: family, 1: "Row"}],
                                          CONT_EMAIL: [{0: ["WORK"]}, "row@demo.example"]}, None])
    subject = "Sent under %s" % mode
    s.call("Mail.SendMessage", [a, {SUBJECT: subject, BODY: "A mail of the fault proxy's row.",
                                    TO: [{ADDRESS: "bob.stone@demo.example", NAME: "Bob Stone"}]}, True])
    until_met("the contact and the mail")
    session.wait_for("the engine on the relay again (%s)" % mode, lambda: reconnect.links(root) > links)

    def added(content, since):
        return [i for i in session.relay_items(root, content)[since:] if i[2] == 1]
    session.wait_for("the contact at the relay (%s)" % mode, lambda: added(CONTACTS, contacts))
    session.wait_for("the mail at the relay (%s)" % mode, lambda: added(MAIL, mails))
    time.sleep(3)
    taken = (len(added(CONTACTS, contacts)), len(added(MAIL, mails)))
    if taken != (1, 1):
        raise SystemExit("FAILED: under %s the relay took the contact %d and the mail %d times" % ((mode,) + taken))
    session.step("contact and mail under %s: taken by the relay once each, after the link was back" % mode)


def main():
    root, port = sys.argv[1], int(sys.argv[2])
    mode = os.environ.get("SYNC_FAULT_MODE", "")
    if mode.split()[:1] not in (["refuse"], ["hold"], ["reset"], ["cut"], ["stall"], ["silent"]):
        raise SystemExit("FAILED: SYNC_FAULT_MODE is refuse, hold, reset, cut N, stall N or silent, not %r" % mode)
    s, proxy = synced_through_the_proxy(root, port)
    wait_gateway_online(s)
    session.step("the demo account synced, its gateway online; the proxy's mode: %s" % mode)
    im_row(s, root, proxy, mode)
    changes_row(s, root, proxy, mode)
    print("session passed", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
