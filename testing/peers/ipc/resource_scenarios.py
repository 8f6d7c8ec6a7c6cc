#!/usr/bin/python3
"""Scenarios of the "Resource" adapter against a live engine, with the
independent client: resource_scenarios.py NAME BINARY_PORT XML_PORT
OBSERVER_PORT. The engine side holds the local account 254 and account 1,
each with a resource service, and account 2 without one; it answers each
question of a resource service as its server would: the name "gone" with
the error 404 "unknown resource", any other with a picture stored as
DID_IMAGE_<name>.png. Each scenario prints what failed and exits 1, or
exits 0."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ipc_client import KEY_DATA, Client, Short  # noqa: E402
from scenario_checks import NOT_FOUND, UNSUPPORTED, answer, check, null, run, wrong  # noqa: E402

FAILED = 0xC0010004
NO_SERVICE = (302, NOT_FOUND, "no such account or service.")


def stored(name):
    return lambda data: isinstance(data, str) and data.endswith("/DID_IMAGE_%s.png" % name)


# (what, request, arguments, expected answer, expected data or a test of it)
ROWS = [
    ("a named resource with its types", "GetInfo", ["splash", ["image/png"]], "ok", stored("splash")),
    ("the default types", "GetInfo", ["any", None], "ok", stored("any")),
    ("an empty type list", "GetInfo", ["none", []], "ok", stored("none")),
    ("the server's error", "GetInfo", ["gone", None], (404, FAILED, "unknown resource"), None),
    ("name missing", "GetInfo", [], null(1), None),
    ("name not a string", "GetInfo", [5, None], wrong(1), None),
    ("name null", "GetInfo", [None, None], null(1), None),
    ("types not a list", "GetInfo", ["splash", "image/png"], wrong(2), None),
    ("connect for the local account", "GetData", [Short(254)], "ok", None),
    ("connect for account 1", "GetData", [Short(1)], "ok", None),
    ("an account without the service", "GetData", [Short(2)], NO_SERVICE, None),
    ("no such account", "GetData", [Short(9)], NO_SERVICE, None),
    ("account as an Int", "GetData", [254], wrong(1), None),
    ("account missing", "GetData", [], null(1), None),
    ("an unknown request", "Nothing", [], (101, UNSUPPORTED, "unknown function"), None),
]


def table(ports):
    """Every row on both ports; the deferred answers come when the engine's
    question is answered."""
    for xml in (False, True):
        client = Client(ports[1] if xml else ports[0], xml)
        port = "xml" if xml else "binary"
        for what, request, args, expected, data in ROWS:
            response = client.call("Resource." + request, args)
            got = answer(response)
            check(got == expected, "%s (%s): %r" % (what, port, got))
            value = response.get(KEY_DATA)
            if callable(data):
                check(data(value), "%s (%s): data %r" % (what, port, value))
            elif got == "ok":
                check(value is None, "%s (%s): no data, got %r" % (what, port, value))
        client.close()


def waiting(ports):
    """Two questions from two clients at once: each gets its own answer."""
    first, second = Client(ports[0]), Client(ports[1], True)
    first.request("Resource.GetInfo", ["one", None])
    second.request("Resource.GetInfo", ["two", ["image/png"]])
    for client, name in ((first, "one"), (second, "two")):
        response = client.receive_response()[0]
        check(answer(response) == "ok" and stored(name)(response.get(KEY_DATA)),
              "%s: %r %r" % (name, answer(response), response.get(KEY_DATA)))


if __name__ == "__main__":
    sys.exit(run(globals(), sys.argv))
