#!/usr/bin/python3
"""Provision and Ping scenarios the engine's IPC tests run against a live engine with
this client: ipc_provision_scenarios.py NAME BINARY_PORT XML_PORT. The test
finishes the engine's tasks while a deferred answer is awaited. Each prints
what failed and exits 1, or exits 0."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ipc_client import KEY_CMD, KEY_DATA, KEY_RESULT, KEY_TYPE, Client, Error, Short  # noqa: E402

INVALID_PARAMETER, UNSUPPORTED, NOT_FOUND, FAILED = 0xC0010002, 0xC0010003, 0xC0010005, 0xC0010004
GROUP = 1026 * 1024
SCOPE, EMAIL, PASSWORD, USERNAME, URL, CONNECTOR, BRAND, NICKNAME = (GROUP + k for k in (10, 12, 15, 20, 24, 38, 49, 74))
IPC_RESULT, ACCOUNT_ID = 0x10700F, 0x10281B
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def expect(response, code, result, desc, what):
    e = response.get(KEY_RESULT)
    ok = isinstance(e, Error) and e.code == code and e.result & 0xFFFFFFFF == result and (desc is None or e.desc == desc)
    check(ok, "%s: got %r" % (what, e))


def record(scope, user, brand="corp", password="pw", extra=None):
    r = {SCOPE: Short(scope), USERNAME: user, PASSWORD: password, CONNECTOR: "conn", BRAND: brand}
    r.update(extra or {})
    return r


def table(ports):
    """Answers given at once, on both ports: valid, missing and wrongly typed arguments."""
    rows = [
        ("services of no account", "Provision.GetServices", [Short(99)], (302, NOT_FOUND, "no such account")),
        ("services, wrong type", "Provision.GetServices", [99], (101, INVALID_PARAMETER, "argument 1 is the wrong type")),
        ("services, missing", "Provision.GetServices", [], (101, INVALID_PARAMETER, "argument 1 cannot be null")),
        ("activate, no account", "Provision.ActivateService", [Short(99), Short(256)], (302, NOT_FOUND, "no such account")),
        ("deactivate, no account", "Provision.DeactivateService", [Short(99), Short(256), None],
         (302, NOT_FOUND, "no such account")),
        ("pause the ping account", "Provision.PauseService", [Short(252), Short(284)],
         (101, FAILED, "ping service doesn't support pause")),
        ("remove account 0", "Provision.RemoveAccount", [Short(0)], (101, INVALID_PARAMETER, "invalid account id 0")),
        ("remove account 127", "Provision.RemoveAccount", [Short(127)], (101, INVALID_PARAMETER, "invalid account id 127")),
        ("remove a missing account", "Provision.RemoveAccount", [Short(9)], (302, NOT_FOUND, "no such account")),
        ("password of a missing account", "Provision.UpdatePassword", [Short(9), "pw", None, None],
         (302, NOT_FOUND, "no such account")),
        ("marketing mail, wrong type", "Provision.SendMarketingMail", [5], (101, INVALID_PARAMETER, "argument 1 is the wrong type")),
        ("connectors, subscription", "Provision.GetAvailableConnectors", [[6018], None],
         (6018, 0, "A subscription is required")),
        ("connectors, no instances", "Provision.GetAvailableConnectors", [[6019], None],
         (6019, 0, "There are no Quillon instances available for this user/device")),
        ("add account, no password", "Provision.AddAccount", [record(0, "ann", password=""), None],
         (101, INVALID_PARAMETER, "connectorID, username and password cannot be empty")),
        ("add account, no brand", "Provision.AddAccount", [record(0, "ann", brand=""), None],
         (101, INVALID_PARAMETER, "brandId cannot be missing or have a zero length")),
        ("add account, msn unsaved", "Provision.AddAccount", [record(0, "ann", brand="msn"), False], (101, 0xC0010013, None)),
        ("add account, own servers without a port", "Provision.AddAccount",
         [record(2, "ann", extra={0x101015: {0x101005: "in.example", 0x101006: "out.example", 0x10100E: Short(0),
                                              0x10100F: Short(25)}}), None],
         (101, INVALID_PARAMETER, "Inbound/Outbound server/port cannot be empty")),
        ("add account, web mail without URL", "Provision.AddAccount", [record(3, "ann"), None],
         (101, INVALID_PARAMETER, "URL must be specified for OWA account")),
        ("add account, wrong type", "Provision.AddAccount", ["ann", None], (101, INVALID_PARAMETER, "argument 1 is the wrong type")),
        ("add accounts, none started", "Provision.AddAccountEx", [True, [[record(0, "a", password=""), None],
                                                                         [record(0, "b", brand=""), None]]],
         (109, FAILED, "one or more accounts failed to provision")),
        ("unknown request", "Provision.Nothing", [], (101, UNSUPPORTED, None)),
    ]
    for xml in (False, True):
        client = Client(ports[1] if xml else ports[0], xml)
        for what, command, args, (code, result, desc) in rows:
            expect(client.call(command, args), code, result, desc, "%s (%s)" % (what, "xml" if xml else "binary"))
        # Both records failed their checks: each entry holds its own error
        # and no adapter-local key.
        response = client.call("Provision.AddAccountEx", [False, [[record(0, "a", password=""), None],
                                                                  [record(0, "b", brand=""), None]]])
        expect(response, 0, 0, None, "add accounts, none started, normal mode")
        entries = response.get(KEY_DATA) or []
        check(len(entries) == 2 and all(isinstance(e.get(IPC_RESULT), Error) for e in entries), "entries hold errors")
        check(all(k >= 1024 for e in entries for k in e), "no adapter-local keys in %r" % entries)


def add_account(ports, outcome):
    """One AddAccount whose chain the test answers: outcome "ok" or "fail"."""
    client = Client(ports[0])
    response = client.call("Provision.AddAccount", [record(0, "zed@example.com"), True], token=7)
    if outcome == "ok":
        expect(response, 0, 0, None, "final answer")
        check(isinstance(response.get(KEY_DATA), Short) and response.get(KEY_DATA) >= 1, "account id %r" % response.get(KEY_DATA))
    else:
        expect(response, 300, FAILED, None, "registration's error")


def add_accounts(ports, mode):
    """AddAccountEx of two scope-0 accounts; the test fails the second."""
    client = Client(ports[1], True)
    response = client.call("Provision.AddAccountEx", [mode == "all", [[record(0, "one"), None], [record(0, "two"), None]]])
    entries = response.get(KEY_DATA) or []
    check(len(entries) == 2, "two entries: %r" % entries)
    check(all(k >= 1024 for e in entries for k in e), "no adapter-local keys in %r" % entries)
    if mode == "all":
        expect(response, 109, FAILED, "one or more accounts failed to provision", "all or nothing")
    else:
        expect(response, 0, 0, None, "normal mode")
        first = entries[0] if entries else {}
        check(isinstance(first.get(IPC_RESULT), Error) and first[IPC_RESULT].code == 0 and ACCOUNT_ID in first,
              "first entry succeeded: %r" % first)
        second = entries[1] if len(entries) > 1 else {}
        check(isinstance(second.get(IPC_RESULT), Error) and second[IPC_RESULT].code == 300, "second failed: %r" % second)


def ping_table(ports):
    """Ping answers given at once, on both ports."""
    rows = [
        ("unregister without a ping account", "Ping.Unregister", ["svc", "key", None, None],
         (302, NOT_FOUND, "no such account or service")),
        ("unregister, wrong type", "Ping.Unregister", ["svc", 5, None, None], (101, INVALID_PARAMETER, "argument 2 is the wrong type")),
        ("register, missing key", "Ping.Register", ["svc"], (101, INVALID_PARAMETER, "argument 2 cannot be null")),
        ("register, wrong type", "Ping.Register", [1, "key", None, None, None], (101, INVALID_PARAMETER, "argument 1 is the wrong type")),
    ]
    for xml in (False, True):
        client = Client(ports[1] if xml else ports[0], xml)
        for what, command, args, (code, result, desc) in rows:
            expect(client.call(command, args), code, result, desc, "%s (%s)" % (what, "xml" if xml else "binary"))


def ping_queue(ports):
    """Two Register requests in a row, the second withdrawn while it waits,
    then a third once the first is answered, and a ping message event."""
    first, second, other = Client(ports[0]), Client(ports[1], True), Client(ports[0])
    first.request("Ping.Register", ["mail", "k1", "a", "b", "c"])
    time.sleep(0.3)
    second.request("Ping.Register", ["chat", "k2", None, None, None])
    time.sleep(0.3)
    expect(other.call("Ping.Unregister", ["CHAT", "K2", None, None]), 0, 0, None, "unregister of a queued request")
    expect(second.receive_response()[0], 0, 0xC0010009, "The request was cancelled.", "the withdrawn request")
    expect(first.receive_response()[0], 0, 0, None, "the first request")
    expect(other.call("Ping.Register", ["news", "k3", None, None, None]), 0, 0, None, "a third request")
    while True:
        packet = first.receive()
        if packet.get(KEY_TYPE) == 2 and packet.get(KEY_CMD) == "Event.Ping":
            check(packet.get(KEY_DATA) == {1: "ping"}, "ping event data %r" % packet.get(KEY_DATA))
            break


def connectors_after_lookup(ports, outcome):
    """GetAvailableConnectors on an engine without accounts, the directory
    look-up switched on: the test ends the look-up (then the connector
    list) as the outcome says."""
    response = Client(ports[0]).call("Provision.GetAvailableConnectors", [[Short(1)], True])
    if outcome == "ok":
        expect(response, 0, 0, None, "connector answer")
        data = response.get(KEY_DATA) or {}
        check(GROUP + 36 in data, "connector keys of group 1026: %r" % data)
    else:
        expect(response, 0, 0xC0010009, None, "a cancelled look-up ends the request")


def main():
    name, ports = sys.argv[1], [int(p) for p in sys.argv[2:4]]
    scenarios = {"table": lambda: table(ports), "add-ok": lambda: add_account(ports, "ok"),
                 "add-fail": lambda: add_account(ports, "fail"), "addex-normal": lambda: add_accounts(ports, "normal"),
                 "addex-all": lambda: add_accounts(ports, "all"),
                 "ping-table": lambda: ping_table(ports), "ping-queue": lambda: ping_queue(ports),
                 "connectors-ok": lambda: connectors_after_lookup(ports, "ok"),
                 "connectors-cancelled": lambda: connectors_after_lookup(ports, "cancelled")}
    scenarios[name]()
    for f in failures:
        print("FAIL: " + f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
