#!/usr/bin/python3
"""IM end to end through the relay emulator's IM gateway, from the
independent client on the XML port (4006): im_relay_scenarios.py NAME
BINARY_PORT XML_PORT OBSERVER_PORT. The gateway's event file
(RELAY_EVENTS in the environment) tells what reached it. Prints what
failed and exits 1, or exits 0."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ipc_client import KEY_CMD, KEY_DATA, KEY_RESULT, KEY_TYPE, Client, Error, Short  # noqa: E402
from scenario_checks import check, run  # noqa: E402

IM, BOB = Short(1), "bob@example.org"
USER_ID, PRESENCE, GATEWAY_STATUS, BODY, ROSTER = 0x107406, 0x107409, 0x107412, 0x10741A, 0x10741B
EVENT_DATA = 0x10701E


def gateway_saw(line):
    try:
        with open(os.environ["RELAY_EVENTS"]) as f:
            return any(e.rstrip("\n") == line for e in f)
    except OSError:
        return False


def came_online(client, seconds=60):
    """Whether the gateway is online within the time: its status event, or
    its status asked again (it may have come online before this client
    listened, and then no event follows)."""
    end = time.time() + seconds
    while time.time() < end:
        client.request("IM.GetGatewayStatus", [IM])
        response, events = client.receive_response()
        if online(events) or (response.get(KEY_DATA) or {}).get(GATEWAY_STATUS) == 1:
            return True
        time.sleep(0.2)
    return False


def answer_of(client, command, args):
    """The answer to the request, keeping the events read on the way."""
    client.request(command, args)
    response, _ = client.receive_response()
    e = response.get(KEY_RESULT)
    check(isinstance(e, Error) and e.code == 0, "%s %r: %r" % (command, args, e))
    return response.get(KEY_DATA)


def named(events, name):
    return [e.get(KEY_DATA) for e in events if e.get(KEY_CMD) == "Event." + name]


def online(events):
    return any((e.get(EVENT_DATA) or {}).get(GATEWAY_STATUS) == 1 for e in named(events, "IMGatewayStatus"))


def im_relay(ports):
    client = Client(ports[1], True, timeout=60)
    # The user interface runs: the account goes online, not inactive.
    answer_of(client, "IM.NotifyUIRunning", [True])
    answer_of(client, "IM.SetOperationMode", [IM, Short(2)])
    # The gateway took the account's first mode change at the engine's start
    # and sent its roster, bob's presence and his message then; now it is
    # online.
    check(came_online(client), "the gateway online")
    check(gateway_saw("im in=request command=8 mode=2 reset=0"), "the gateway took the mode change")
    status = answer_of(client, "IM.GetGatewayStatus", [IM]) or {}
    check(status.get(GATEWAY_STATUS) == 1, "gateway online: %r" % status)

    roster = answer_of(client, "IM.GetRoster", [IM]) or []
    bob = [e for e in roster if e.get(USER_ID) == BOB]
    check(bob and bob[0].get(PRESENCE) == 1, "bob is there and present: %r" % roster)

    # Gateway requests are answered when the gateway has answered.
    answer_of(client, "IM.Send", [IM, BOB, "hi bob"])
    check(gateway_saw("im in=request command=13 to=bob@example.org body=hi_bob"), "the gateway got the message")
    thread = answer_of(client, "IM.GetMessageThread", [IM, BOB]) or []
    check([m.get(BODY) for m in thread] == ["hello from bob", "hi bob"], "the thread both ways: %r" % thread)
    # The own presence changes; bob's came from the gateway (the roster above).
    answer_of(client, "IM.SetPresence", [IM, Short(3), "busy"])
    presence = answer_of(client, "IM.GetPresence", [IM]) or {}
    check(presence.get(PRESENCE) == 3, "own presence busy: %r" % presence)
    # ... and the gateway is told.
    told = "im in=request command=11 user=None presence=3 status=busy"
    end = time.time() + 30
    while time.time() < end and not gateway_saw(told):
        time.sleep(0.05)
    check(gateway_saw(told), "the gateway got the own presence")


if __name__ == "__main__":
    sys.exit(run({"im_relay": im_relay}, sys.argv))
