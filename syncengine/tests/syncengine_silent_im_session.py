#!/usr/bin/python3
"""A scripted session of an IM sent into a relay that went silent: the demo
runs with the fault proxy between the engine and the relay emulator
(QEL_SYNC_FAULT_PROXY=1); once the gateway is online the proxy makes the
open link silent, and the demo client, run as the README has it, sends an
IM. It says what it waits for and for how long at most, and the engine
answers by that bound (the IM request's 60 s) with "task timed out",
telling that the message went out and may have been delivered: the answer
comes within the client's own wait, the bound and 30 s more, which ends
with a text of its own; the IM never reached the gateway. Each step prints
one line; the session exits 1 at the first failure.

syncengine_silent_im_session.py ROOT XML_PORT
"""

import json
import os
import subprocess
import sys

import syncengine_demo_session as session

sys.path.insert(0, os.path.join(session.TREE, "testing", "peers", "fault-proxy"))
import fault_proxy  # noqa: E402

demo = session.demo
Short = session.Short
# The engine's bound of an IM request; the demo client waits 30 s more.
BOUND, MARGIN = 60, 30


def main():
    root, port = sys.argv[1], int(sys.argv[2])
    demo.wait_for_engine(port, session.DEADLINE)
    s = demo.Demo(port, 1, session.DEADLINE)
    session.wait_for("the first sync of mail, calendar and contacts", lambda: all(
        any(e.startswith("sync-results %d " % c) for e in session.relay_events(root)) for c in (256, 257, 258)))
    try:
        with open(os.path.join(root, "demo", "fault-proxy.json")) as f:
            control = json.load(f)["control"]
    except (OSError, ValueError, KeyError):
        raise SystemExit("FAILED: the demo runs without the fault proxy (QEL_SYNC_FAULT_PROXY=1)")
    s.call("IM.SetOperationMode", [s.account, Short(2)])
    session.wait_for("the gateway online", lambda: (lambda g: isinstance(g, dict) and g.get(
        demo.GATEWAY_STATUS) == 1)(session.quiet_call(s, "IM.GetGatewayStatus", [s.account])))
    fault_proxy.ControlClient(control).mode("silent existing")
    session.step("the gateway is online; the relay's link goes silent")

    client, env = session.journey_client(root)
    done = subprocess.run(client + ["im", "bob@example.org", "into the silence"], capture_output=True, text=True,
                          timeout=BOUND + 2 * MARGIN, env=env)
    said = done.stdout + done.stderr
    if done.returncode == 0 or "task timed out" not in said or "may have been delivered" not in said:
        raise SystemExit("FAILED: an IM into a silent relay did not fail with its time-out: %r" % said)
    if "waiting for the IM gateway to take the message (at most %d s" % BOUND not in said:
        raise SystemExit("FAILED: the demo client did not say what it waited for: %r" % said)
    if any("into_the_silence" in e for e in session.relay_events(root)):
        raise SystemExit("FAILED: the IM reached the gateway through a silent link")
    session.step("the demo client said it waited for the gateway (at most %d s); the engine answered "
                 "'task timed out' within the client's wait" % BOUND)
    print("session passed", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
