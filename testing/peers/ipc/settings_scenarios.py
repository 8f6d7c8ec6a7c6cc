#!/usr/bin/python3
"""Scenarios of the "Settings" adapter against a live engine:
settings_scenarios.py NAME BINARY_PORT XML_PORT OBSERVER_PORT [UID].
The engine side holds account 1 with the IM service (283) configured and
no account 7. Each scenario prints what failed and exits 1, or exits 0."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ipc_scenarios as base  # noqa: E402
from ipc_client import KEY_DATA, Client, Error, Short  # noqa: E402

check, expect_error = base.check, base.expect_error
INVALID_PARAMETER, NOT_FOUND, INVALID_STATE = 0xC0010002, 0xC0010005, 0xC0010007
S0 = Short(0)
IM, IM_PASSWORD = Short(283), 0x10008
PROPERTY, VALUE, FLAGS = 0x101012, 0x101013, 0x101020
LOG_LEVEL, LOG_LIMIT = 0x107866, 0x107867
TZ_INDEX, TZ_NAME, TZ_ZONE = 0x10702D, 0x10702E, 0x10702F

OK = (0, 0, None)


def arg_error(n, rule):
    return (101, INVALID_PARAMETER, "argument %d %s" % (n, rule))


NO_ACCOUNT = (302, NOT_FOUND, "no such account")

# (what, command, arguments, expected error, expected data or a test of it)
TABLE = [
    ("set log level", "Settings.SetLogLevel", [0x103, 2048], OK, lambda d: d.get(LOG_LIMIT) == -1 and LOG_LEVEL in d),
    ("log level now 3", "Settings.GetLogLevel", [], OK, {LOG_LEVEL: 3, LOG_LIMIT: -1}),
    ("log level, limit missing", "Settings.SetLogLevel", [3], arg_error(2, "cannot be null"), None),
    ("log level as Short", "Settings.SetLogLevel", [Short(3), 1], arg_error(1, "is the wrong type"), None),
    ("set a policy value", "Settings.SetValue", [S0, S0, 9, True], OK, None),
    ("read it back", "Settings.GetValue", [S0, S0, 9], OK, True),
    ("set client info", "Settings.SetValue", [S0, S0, 0x10001, "phone only"], OK, None),
    ("value may be null", "Settings.SetValue", [S0, S0, 0x10002, None], OK, None),
    ("value may be missing", "Settings.SetValue", [S0, S0, 0x10002], OK, None),
    ("property missing", "Settings.SetValue", [S0, S0], arg_error(3, "cannot be null"), None),
    ("account as Int", "Settings.GetValue", [0, S0, 9], arg_error(1, "is the wrong type"), None),
    ("service null", "Settings.GetValue", [S0, None, 9], arg_error(2, "cannot be null"), None),
    ("no account 7", "Settings.GetValue", [Short(7), S0, 9], NO_ACCOUNT, None),
    ("no account 7 (low byte)", "Settings.SetValue", [Short(0x107), S0, 9, False], NO_ACCOUNT, None),
    ("several values", "Settings.GetValues", [S0, S0, [9, 0x10001]], OK, {9: True, 0x10001: "phone only"}),
    ("a key not an Int", "Settings.GetValues", [S0, S0, [9, "x"]],
     (101, INVALID_PARAMETER, "key 1 is not an integer type"), None),
    ("values not a list", "Settings.GetValues", [S0, S0, {1: 9}], arg_error(3, "is the wrong type"), None),
    ("setting record", "Settings.GetSetting", [S0, S0, 9], OK, {PROPERTY: 9, VALUE: True, FLAGS: 0}),
    ("several records", "Settings.GetSettings", [S0, S0, [9]], OK, {9: {PROPERTY: 9, VALUE: True, FLAGS: 0}}),
    ("records, key not an Int", "Settings.GetSettings", [S0, S0, [Short(9)]],
     (101, INVALID_PARAMETER, "key 0 is not an integer type"), None),
    ("write several", "Settings.SetValues", [S0, S0, {3: 450, 7: Short(62), 0x10003: "x"}], OK, None),
    ("window start in minutes", "Settings.GetValue", [S0, S0, 3], OK, 450),
    ("working days", "Settings.GetValue", [S0, S0, 7], OK, Short(62)),
    ("write several, bad mask", "Settings.SetValues", [S0, S0, {7: "x", 8: True}],
     (100, INVALID_PARAMETER, "failed to set setting for key 7"), None),
    ("the entry after it is not written", "Settings.GetValue", [S0, S0, 8], OK, None),
    ("no push while roaming", "Settings.SetValue", [S0, S0, 2, True], OK, None),
    ("roaming read back", "Settings.GetValue", [S0, S0, 2], OK, True),
    ("bad window time", "Settings.SetValue", [S0, S0, 4, "noon"], (100, INVALID_PARAMETER, "failed to set setting value"),
     None),
    ("IM password written", "Settings.SetValue", [Short(1), IM, IM_PASSWORD, "s3cret"], OK, None),
    ("IM password read as null", "Settings.GetValue", [Short(1), IM, IM_PASSWORD], OK, None),
    ("IM password in a list", "Settings.GetValues", [Short(1), IM, [IM_PASSWORD]], OK, {IM_PASSWORD: None}),
    ("IM password record", "Settings.GetSetting", [Short(1), IM, IM_PASSWORD], OK, lambda d: VALUE not in d),
    ("IM password records", "Settings.GetSettings", [Short(1), IM, [IM_PASSWORD]], OK,
     lambda d: VALUE not in d[IM_PASSWORD]),
    ("account info of a service not there", "Settings.SetValue", [Short(1), Short(256), 0x10006, True],
     (100, NOT_FOUND, "failed to set setting value"), None),
    ("account setting without a mediator", "Settings.SetValue", [Short(1), Short(256), 1, 30],
     (100, NOT_FOUND, "failed to set setting value"), None),
    ("time zone 85", "Settings.GetTimeZone", [85], OK, lambda d: d is not None),
    ("current time zone", "Settings.GetTimeZone", [], OK, lambda d: d is not None),
    ("time zone -1", "Settings.GetTimeZone", [-1], (101, INVALID_PARAMETER, "invalid index"), None),
    ("time zone 86", "Settings.GetTimeZone", [86], (101, INVALID_PARAMETER, "invalid index"), None),
    ("time zones", "Settings.GetTimeZones", [], OK,
     lambda d: len(d) == 85 and all(TZ_ZONE not in e for e in d) and 85 not in [e[TZ_INDEX] for e in d]),
    ("time zones with zones", "Settings.GetTimeZones", [True], OK, lambda d: all(TZ_ZONE in e and TZ_NAME in e for e in d)),
    ("time zones, Int flag", "Settings.GetTimeZones", [1], arg_error(1, "is the wrong type"), None),
    ("rename account 1", "Settings.SetAccountInfo", [Short(1), "Work"], OK, None),
    ("rename account 0", "Settings.SetAccountInfo", [S0, "x"], NO_ACCOUNT, None),
    ("rename, name missing", "Settings.SetAccountInfo", [Short(1)], arg_error(2, "cannot be null"), None),
    ("push on by default", "Settings.SetPushSyncEnabled", [], OK, None),
    ("push is on", "Settings.GetPushSyncEnabled", [], OK, True),
    ("push off for account 0", "Settings.SetPushSyncEnabled", [None, False], OK, None),
    ("push is off", "Settings.GetPushSyncEnabled", [S0], OK, False),
    ("push of account 9", "Settings.SetPushSyncEnabled", [Short(9), True], NO_ACCOUNT, None),
    ("push read of account 9", "Settings.GetPushSyncEnabled", [Short(9)], NO_ACCOUNT, None),
    ("unknown function", "Settings.GetEverything", [], (101, 0xC0010003, "unknown function"), None),
]


def settings(ports):
    """The adapter's table of call -> answer, on both ports."""
    for xml in (False, True):
        client = Client(ports[1] if xml else ports[0], xml)
        for what, command, args, (code, result, desc), data in TABLE:
            label = "%s (%s)" % (what, "xml" if xml else "binary")
            response = client.call(command, args)
            expect_error(response, code, result, desc, label)
            got = response.get(KEY_DATA)
            if callable(data):
                check(code != 0 or data(got), "%s: data %r" % (label, got))
            elif code == 0:
                check(got == data, "%s: data %r, expected %r" % (label, got, data))
        # The zones run from the largest bias westwards to the smallest.
        zones = client.call("Settings.GetTimeZones", [True]).get(KEY_DATA)
        if not xml:
            biases = [e[TZ_ZONE][1][0] for e in zones]
            check(biases[0] == 720 and biases == sorted(biases, reverse=True), "zones by bias: %r" % biases[:3])
        client.close()


def settings_foreign(ports):
    """An allow-listed user of another uid reads settings but may not write."""
    client = Client(ports[0])
    refused = (101, INVALID_STATE, "not allowed for this client")
    expect_error(client.call("Settings.SetValue", [S0, S0, 9, False]), *refused, "SetValue refused")
    expect_error(client.call("Settings.SetValues", [S0, S0, {9: False}]), *refused, "SetValues refused")
    response = client.call("Settings.GetValue", [S0, S0, 9])
    expect_error(response, 0, 0, None, "GetValue works")
    check(response.get(KEY_DATA) is True, "the value is unchanged: %r" % response.get(KEY_DATA))


def main():
    name, ports = sys.argv[1], [int(p) for p in sys.argv[2:5]]
    if len(sys.argv) > 5:
        os.setuid(int(sys.argv[5]))
    globals()[name](ports)
    for failure in base.failures:
        print("FAILED:", failure)
    return 1 if base.failures else 0


if __name__ == "__main__":
    sys.exit(main())
