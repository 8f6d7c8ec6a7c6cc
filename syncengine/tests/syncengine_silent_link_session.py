#!/usr/bin/python3
"""A scripted session of IMs sent every 10 s into a relay link that went
silent: the demo runs with the fault proxy between the engine and the relay
emulator (QEL_SYNC_FAULT_PROXY=1); once the gateway is online and the link
quiet, the proxy makes the open link silent (`mode silent existing`: new
links pass) and an IM goes every 10 s, each on a connection of its own,
until one was delivered and two more were sent. The engine finds the link
silent and makes a new one: at most one IM fails before the first is
delivered (it went out and tells that it may have been delivered), every
IM ends with the engine's answer (within the client's wait, its bound and
30 s more, which ends with a text of its own), each delivered one is at
the gateway once and no IM is at the gateway twice, once an IM sent after
all had ended is there (the link carries it after anything the engine
could still send again). Each step prints one line; the session exits 1
at the first failure.

syncengine_silent_link_session.py ROOT XML_PORT
"""

import sys
import threading
import time

import syncengine_demo_session as session
import syncengine_fault_proxy_session as proxied
import syncengine_reconnect_session as reconnect

demo = session.demo
# How often an IM goes, how many go at most, and the clients' timeout (an
# IM's answer each waits for the IM's bound and 30 s, and says so when that
# ran out: NO_ANSWER).
EVERY, MOST, BOUND = 10.0, 12, 120
NO_ANSWER = "no answer from the engine within"


class Sent(threading.Thread):
    """One IM sent on a connection of its own; its outcome."""

    def __init__(self, port, n):
        super().__init__(daemon=True)
        self.port, self.n = port, n
        self.body = "silent link %d" % n
        self.outcome, self.told = None, ""

    def run(self):
        try:
            demo.Demo(self.port, 1, BOUND).call("IM.Send", [session.Short(1), "bob@example.org", self.body])
            self.outcome = "delivered"
        except SystemExit as failure:
            self.outcome, self.told = "failed", str(failure)

    def at_gateway(self, root):
        wanted = "body=" + self.body.replace(" ", "_")
        return sum(1 for e in session.relay_events(root) if e.startswith("im in=request command=13 ") and
                   e.endswith(wanted))


def main():
    root, port = sys.argv[1], int(sys.argv[2])
    s, proxy = proxied.synced_through_the_proxy(root, port)
    proxied.quiet_link(s, proxy)
    links = reconnect.links(root)
    proxy.mode("silent existing")
    session.step("the gateway is online; the relay's link goes silent")

    sent = []
    while len(sent) < MOST:
        im = Sent(port, len(sent) + 1)
        im.start()
        sent.append(im)
        delivered = [i for i in sent if i.outcome == "delivered"]
        if delivered and len(sent) >= sent.index(delivered[0]) + 3:
            break
        time.sleep(EVERY)
    for im in sent:
        im.join(BOUND + 30)
    for im in sent:
        if im.outcome is None:
            raise SystemExit("FAILED: IM %d did not end within %d s" % (im.n, BOUND + 30))
        if NO_ANSWER in im.told:
            raise SystemExit("FAILED: the engine did not answer IM %d by its bound: %s" % (im.n, im.told))
    outcomes = ", ".join("%d %s" % (i.n, i.outcome) for i in sent)
    first = next((i for i in sent if i.outcome == "delivered"), None)
    if first is None:
        raise SystemExit("FAILED: no IM was delivered: %s" % outcomes)
    failed_before = [i for i in sent[:sent.index(first)] if i.outcome == "failed"]
    if len(failed_before) > 1:
        raise SystemExit("FAILED: %d IMs failed before one was delivered: %s" % (len(failed_before), outcomes))
    for i in failed_before:
        if "may have been delivered" not in i.told:
            raise SystemExit("FAILED: the IM that went into the silence said %r" % i.told)
    if reconnect.links(root) <= links:
        raise SystemExit("FAILED: the engine made no new link to the relay")
    session.step("IMs every %.0f s: %s" % (EVERY, outcomes))
    # What reached the gateway: each delivered IM once, none twice (the one
    # that went into the silence never passed the proxy). An IM sent now is
    # delivered after whatever the engine still had to send.
    last = Sent(port, len(sent) + 1)
    last.run()
    if last.outcome != "delivered" or last.at_gateway(root) != 1:
        raise SystemExit("FAILED: the IM after the others ended was %s, at the gateway %d times: %s" %
                         (last.outcome, last.at_gateway(root), last.told))
    for im in sent:
        times = im.at_gateway(root)
        if times > 1 or (im.outcome == "delivered" and times != 1):
            raise SystemExit("FAILED: IM %d (%s) reached the gateway %d times" % (im.n, im.outcome, times))
    session.step("IM %d the first sent that was delivered; each delivered IM at the gateway once, none twice" % first.n)
    print("session passed", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
