#!/usr/bin/python3
"""Scenarios of the engine's mail tests against a live engine, with the
independent client: mail_scenarios.py NAME BINARY_PORT XML_PORT OBSERVER_PORT.
Each prints what failed and exits 1, or exits 0."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ipc_client import KEY_CMD, KEY_DATA, KEY_RESULT, Client, Error, Short  # noqa: E402

DC_ACCOUNT, DC_CONTENT, DC_PARENT, DC_FOLDER, DC_ITEM, DC_TYPE, DC_DATA = range(0x107018, 0x10701F)
SUBJECT = 0x101801
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def expect_ok(response, what):
    e = response.get(KEY_RESULT)
    check(isinstance(e, Error) and e.code == 0 and e.result == 0, "%s: got %r" % (what, e))


def datachange(ports):
    """A mail added, deleted and the store cleared: three events on both
    ports, with the item data the adapter chose."""
    for port, xml in ((ports[0], False), (ports[1], True)):
        client = Client(port, xml)
        client.request("Changes.Make", [])
        response, events = client.receive_response()
        expect_ok(response, "Make")
        changes = [e[KEY_DATA] for e in events if e[KEY_CMD] == "Event.DataChange"]
        check(len(changes) == 3, "three changes (%s): %r" % ("xml" if xml else "binary", events))
        if len(changes) != 3:
            continue
        added, deleted, cleared = changes
        for e in changes:
            check(isinstance(e[DC_ACCOUNT], Short) and e[DC_ACCOUNT] == 1, "account id as Short: %r" % e)
            check(isinstance(e[DC_CONTENT], Short) and e[DC_CONTENT] == 256, "content id as Short: %r" % e)
            check(DC_PARENT not in e, "no parent folder given: %r" % e)
        check(added[DC_TYPE] == 1 and added[DC_FOLDER] == "0000000000000001", "added to the inbox: %r" % added)
        check(len(added[DC_ITEM]) == 16, "item id of 16 digits: %r" % added)
        check(added[DC_DATA] == {SUBJECT: "Hi"}, "the adapter's choice of data: %r" % added)
        check(deleted[DC_TYPE] == 3 and deleted[DC_ITEM] == added[DC_ITEM] and DC_DATA not in deleted,
              "deleted the same item: %r" % deleted)
        check(cleared[DC_TYPE] == 3 and cleared[DC_ITEM] == "-1" and cleared[DC_FOLDER] == "-1",
              "the whole store cleared: %r" % cleared)


def main():
    name, ports = sys.argv[1], [int(p) for p in sys.argv[2:5]]
    globals()[name](ports)
    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
