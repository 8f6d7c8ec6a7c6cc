#!/usr/bin/python3
"""A scripted IPC session against the live demo: the relay link is cut three
times in a row by the platform (the network closing the engine's socket)
and once by the relay itself; each time the engine connects again on its
back-off, a sync (a check for updates of every service) reaches the relay
and an IM reaches its gateway. Then the relay resets the link (a TCP reset,
not an orderly close) three times in a row, each time with an IM sent at
once: the engine connects again and the IM reaches the gateway once, its
send answered with success rather than the time-out of a link never seen
lost; after a fourth reset an IM sent five seconds later arrives once. A
mail sent as the network cuts the link goes out on the new link at once,
and a sync asked for as it cuts the link goes on the new link. The
push window is a minute twelve hours away, set before the demo account was
added (QEL_SYNC_DEMO_WINDOW=night), as in a first run at night: the demo
account, an IM account, stays on the link by its own profile. Each step prints one line; the session exits 1 at the first failure.

syncengine_reconnect_session.py ROOT XML_PORT

ROOT is the demo's host root (tools/syncengine-demo writes the relay's
events, port and process id under ROOT/demo), XML_PORT the engine's XML
port.
"""

import os
import signal
import subprocess
import sys
import time

import syncengine_demo_session as session

TREE = session.TREE
SUBJECT, BODY, TO, ADDRESS, NAME = 0x101801, 0x101802, 0x101806, 0x101814, 0x101815
# The first back-off after a link that was up is below 3 s; the margin is
# for a loaded machine (a delivery left waiting for its answer took 120 s).
MAIL_BOUND = 15.0
demo = session.demo
Short = session.Short


def count(root, prefix):
    return sum(1 for e in session.relay_events(root) if e.startswith(prefix))


def succeeds(s, command, args):
    error = s.client.call(command, args).get(demo.KEY_RESULT)
    return not (isinstance(error, demo.Error) and (error.code or error.result & 0xC0000000))


def relay_port(root):
    with open(os.path.join(root, "demo", "relay.out")) as f:
        for line in f:
            if line.startswith("PORT "):
                return int(line.split()[1])
    raise SystemExit("FAILED: the relay's port is unknown")


def cut_by_platform(root):
    """The network closes the engine's socket to the relay."""
    done = subprocess.run([os.path.join(TREE, "tools", "ctl"), "--root", root, "net", "close",
                           "127.0.0.1:%d" % relay_port(root), "1"], capture_output=True, text=True)
    if done.returncode != 0:
        raise SystemExit("FAILED: net close: %s%s" % (done.stdout, done.stderr))


def cut_by_relay(root):
    with open(os.path.join(root, "demo", "relay.pid")) as f:
        os.kill(int(f.read()), signal.SIGUSR1)


def reset_by_relay(root):
    with open(os.path.join(root, "demo", "relay.pid")) as f:
        os.kill(int(f.read()), signal.SIGUSR2)


def links(root):
    """The links the relay took: a first registration, then a challenge
    answered on each link after it."""
    return count(root, "registered") + count(root, "challenge-ok")


def after_a_reset(s, root, n):
    """The relay resets the link and an IM is sent at once: the link comes
    back and carries it, once."""
    before = links(root)
    resets = count(root, "link-reset")
    reset_by_relay(root)
    # Sent once the relay's reset went, before the engine is on again.
    session.wait_for("the relay's reset %d" % n, lambda: count(root, "link-reset") > resets)
    text = "sent after reset %d" % n
    response = s.client.call("IM.Send", [s.account, "bob@example.org", text])
    error = response.get(demo.KEY_RESULT)
    if isinstance(error, demo.Error) and (error.code or error.result & 0xC0000000):
        raise SystemExit("FAILED: the IM sent after reset %d failed: %r" % (n, error))
    session.wait_for("the engine on the relay again (reset %d of 3)" % n, lambda: links(root) > before)
    wanted = "body=" + text.replace(" ", "_")
    session.wait_for("the IM at the gateway (reset %d of 3)" % n,
                     lambda: any(wanted in e for e in session.relay_events(root)))
    times = sum(1 for e in session.relay_events(root) if wanted in e)
    if times != 1:
        raise SystemExit("FAILED: the IM sent after reset %d reached the gateway %d times" % (n, times))
    session.step("link reset by the relay %d of 3: connected again, the IM sent meanwhile went through once" % n)


def an_im_after_a_reset(s, root):
    """The relay resets the link; five seconds later, with the link back,
    an IM goes to the gateway once: the gateway status the link's loss set
    has ended with the link."""
    before = links(root)
    resets = count(root, "link-reset")
    reset_by_relay(root)
    session.wait_for("the relay's reset", lambda: count(root, "link-reset") > resets)
    reset_at = time.monotonic()
    session.wait_for("the engine on the relay again", lambda: links(root) > before)
    time.sleep(max(0.0, 5.0 - (time.monotonic() - reset_at)))
    text = "sent five seconds after a reset"
    if not succeeds(s, "IM.Send", [s.account, "bob@example.org", text]):
        raise SystemExit("FAILED: the IM sent five seconds after a reset was refused: %r"
                         % session.quiet_call(s, "IM.GetGatewayStatus", [s.account]))
    wanted = "body=" + text.replace(" ", "_")
    session.wait_for("the IM at the gateway", lambda: any(wanted in e for e in session.relay_events(root)))
    times = sum(1 for e in session.relay_events(root) if wanted in e)
    if times != 1:
        raise SystemExit("FAILED: the IM sent five seconds after a reset reached the gateway %d times" % times)
    session.step("link reset by the relay: an IM sent five seconds later went through once")


def a_mail_queued_across_a_cut(s, root):
    """The network cuts the link and a mail is sent at once, while the link
    is down or coming back: it goes out on the new link within the first
    back-off after the link is back (well inside the two minutes a delivery
    waits for its answer), and the relay takes it once."""
    before = links(root)
    mails = len(session.relay_items(root, 256))
    cut_by_platform(root)
    subject = "Queued across a cut"
    s.call("Mail.SendMessage", [s.account, {SUBJECT: subject, BODY: "Sent while the link was cut.",
                                            TO: [{ADDRESS: "bob.stone@demo.example", NAME: "Bob Stone"}]}, True])
    session.wait_for("the engine on the relay again (the mail's cut)", lambda: links(root) > before)
    back = time.monotonic()
    sent = session.wait_for("the mail at the relay", lambda: [i for i in session.relay_items(root, 256)[mails:]
                                                              if i[2] == 1])
    took = time.monotonic() - back
    if took > MAIL_BOUND:
        raise SystemExit("FAILED: the mail queued across a cut reached the relay %.0f s after the link was back" % took)
    time.sleep(2)
    taken = len([i for i in session.relay_items(root, 256)[mails:] if i[2] == 1])
    if not sent or taken != 1:
        raise SystemExit("FAILED: the mail queued across a cut was taken %d times" % taken)
    session.step("a mail queued across a cut went out on the new link within %.0f s of it, once" % MAIL_BOUND)


def a_sync_asked_across_a_cut(s, root):
    """The network cuts the link and a sync is asked for at once, while the
    link is coming down: it waits for the new link and goes on it (it failed
    at once with error 106, the link's loss, before it was even sent)."""
    checks = count(root, "sync-data ")
    cut_by_platform(root)
    s.client.request("Application.UpdateAllData", [None])
    response = s.answer("Application.UpdateAllData")
    error = response.get(demo.KEY_RESULT)
    if isinstance(error, demo.Error) and (error.code or error.result & 0xC0000000):
        raise SystemExit("FAILED: a sync asked for as the link was cut failed: %r" % error)
    session.wait_for("the sync asked across the cut at the relay", lambda: count(root, "sync-data ") >= checks + 3)
    session.step("a sync asked for as the network cut the link went on the new link")


def after_the_cut(s, root, cut, label):
    """Cuts the link and checks that it comes back and carries a sync and an IM."""
    a = s.account
    links = count(root, "challenge-ok")
    checks = count(root, "sync-data ")
    cut(root)
    session.wait_for("the engine on the relay again (%s)" % label, lambda: count(root, "challenge-ok") > links)
    # A check for updates of every service and an IM, each asked for once
    # (a request made while the link is still coming up waits for it).
    if not succeeds(s, "Application.UpdateAllData", [None]):
        raise SystemExit("FAILED: the sync after the cut (%s) was refused" % label)
    session.wait_for("the sync at the relay (%s)" % label, lambda: count(root, "sync-data ") >= checks + 3)
    text = "back after %s" % label
    s.call("IM.SetOperationMode", [a, Short(2)])
    # The gateway answers the mode change on its own time: an IM sent before
    # it is online is refused, as it would be for a user.
    session.wait_for("the gateway online (%s)" % label, lambda: (lambda g: isinstance(g, dict) and g.get(
        demo.GATEWAY_STATUS) == 1)(session.quiet_call(s, "IM.GetGatewayStatus", [a])))
    s.call("IM.Send", [a, "bob@example.org", text])
    wanted = "body=" + text.replace(" ", "_")
    session.wait_for("the IM at the gateway (%s)" % label,
                     lambda: any(wanted in e for e in session.relay_events(root)))
    session.step("link cut %s: connected again, a sync and an IM went through" % label)


def main():
    root, port = sys.argv[1], int(sys.argv[2])
    demo.wait_for_engine(port, session.DEADLINE)
    s = demo.Demo(port, 1, session.DEADLINE)
    session.wait_for("the first sync of mail, calendar and contacts",
                     lambda: all(count(root, "sync-results %d " % c) for c in (256, 257, 258)))
    session.step("the demo account synced")
    # The demo set the push window to a minute twelve hours away before it
    # added the account (QEL_SYNC_DEMO_WINDOW=night): the session runs in
    # the engine's night. The demo account is an IM account, whose own
    # profile, written as its IM service first starts, keeps it on the link
    # at every hour from then on.
    if os.environ.get("QEL_SYNC_DEMO_WINDOW") != "night":
        raise SystemExit("FAILED: the session wants the demo's window at night (QEL_SYNC_DEMO_WINDOW=night)")
    for n in (1, 2, 3):
        after_the_cut(s, root, cut_by_platform, "by the network %d of 3" % n)
    after_the_cut(s, root, cut_by_relay, "by the relay")
    a_mail_queued_across_a_cut(s, root)
    a_sync_asked_across_a_cut(s, root)
    for n in (1, 2, 3):
        after_a_reset(s, root, n)
    an_im_after_a_reset(s, root)
    print("session passed", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
