#!/usr/bin/python3
"""Scenarios of the engine's Application adapter tests against a live
engine, with the independent client: application_scenarios.py NAME
BINARY_PORT XML_PORT OBSERVER_PORT. Each prints what failed and exits 1, or
exits 0."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ipc_client import KEY_CMD, KEY_DATA, KEY_ID, KEY_TYPE, Client, Short, frame, xml_document  # noqa: E402
from scenario_checks import INVALID, NOT_FOUND, UNSUPPORTED, answer, check, null, run, wrong, without_result_text  # noqa: E402,E501

ACCOUNT_ID, LOGIN_EMAIL, UNREAD, TOTAL = 0x10281B, 0x102803, 0x10282D, 0x10282E
FAILED = 0xC0010004
# The status summary: its integers, its text (null unless the platform has
# one) and its flags.
STATUS_INTS, STATUS_TEXT, STATUS_FLAGS = (0x102832, 0x102C06), 0x102833, (0x102834, 0x102835, 0x102836, 0x102837)






def application(ports):
    """Each request with valid, missing and wrongly typed arguments on both
    ports; the account list with and without counts."""
    rows = [
        ("CancelRequest", [1, 2], "ok"),
        ("CancelRequest", [1], null(2)),
        ("CancelRequest", ["a", 2], wrong(1)),
        ("GetAccounts", [None, None], "ok"),
        ("GetAccounts", ["x", None], wrong(1)),
        ("EnableConnectivity", [], "ok"),
        ("PauseConnectivity", [-1], (101, INVALID, "invalid pause interval specified")),
        ("PauseConnectivity", [], null(1)),
        ("PauseConnectivity", [Short(1)], wrong(1)),
        ("PauseAccount", [Short(9)], (302, NOT_FOUND, "no such account.")),
        ("PauseAccount", [Short(1)], "ok"),
        ("ResumeAccount", [Short(1)], "ok"),
        ("ResumeAccount", [1], wrong(1)),
        ("ResetAllData", [Short(9)], (101, NOT_FOUND, "no such account")),
        ("UpdateAllData", ["1"], wrong(1)),
        ("SendLogFiles", [None, {}], (101, UNSUPPORTED, "log transfer is not allowed")),
        ("SendLogFiles", [None, None], null(2)),
        ("SetIMSI", [], null(1)),
        ("SetMSISDN", [5], wrong(1)),
        ("ProcessBilling", [1, Short(2)], null(3)),
        ("SetRelayInfo", [None, None, None, None, None], "ok"),
        ("SetRelayInfo", [None, 4005, None, None, None], wrong(2)),
        ("Upgrade", [], (100, FAILED, "download upgrade failed")),
        ("CancelUpgrade", [], (100, FAILED, "cancel upgrade failed")),
        ("ProcessBilling", [1, Short(2), 3], wrong(3)),
        ("ProcessBilling", ["1", Short(2), "x"], wrong(1)),
        ("GetAppVersion", [], (100, 0xC0010004, "cannot get upgrade handler")),
        ("ValidateMSISDN", [], "ok"),  # no validation method configured
        ("Nope", [], (101, UNSUPPORTED, "unknown function")),
    ]
    for port, xml in ((ports[0], False), (ports[1], True)):
        client = Client(port, xml)
        for command, args, expected in rows:
            got = answer(client.call("Application." + command, args))
            check(got == expected, "%s %r (%s): %r, wanted %r" % (command, args, "xml" if xml else "binary", got, expected))
        accounts = client.call("Application.GetAccounts", [True, None]).get(KEY_DATA)
        check(isinstance(accounts, list) and len(accounts) == 1, "one account: %r" % (accounts,))
        if accounts:
            a = accounts[0]
            check(isinstance(a.get(ACCOUNT_ID), Short) and a[ACCOUNT_ID] == 1, "its id as Short: %r" % a)
            check(a.get(LOGIN_EMAIL) == "ann@corp.example", "its address: %r" % a)
            check(a.get(UNREAD) == 0 and a.get(TOTAL) == 0, "its counts: %r" % a)
        plain = client.call("Application.GetAccounts", [None, None]).get(KEY_DATA) or [{}]
        check(UNREAD not in plain[0], "no counts unless asked: %r" % plain)
        status = client.call("Application.GetAppStatus", [])
        check(answer(status) == "ok", "status answered: %r" % (status,))
        summary = status.get(KEY_DATA) or {}
        check(all(type(summary.get(k)) is int for k in STATUS_INTS) and isinstance(summary.get(STATUS_TEXT), (str, type(None))) and
              all(isinstance(summary.get(k), bool) for k in STATUS_FLAGS), "the status summary: %r" % (summary,))


def held(ports):
    """The upgrade check and a billing request are answered when their
    tasks end: after a request sent behind them in the same write."""
    for port, xml in ((ports[0], False), (ports[1], True)):
        client = Client(port, xml)
        packets = [{KEY_CMD: "Application." + command, KEY_TYPE: 0, KEY_DATA: args, KEY_ID: packet_id}
                   for packet_id, command, args in ((1, "CheckUpgrade", []), (2, "ProcessBilling", [3, Short(5), "song"]),
                                                    (3, "GetAppVersion", []))]
        client.send_raw(b"".join(xml_document(p) if xml else frame(p) for p in packets))
        answers = [client.receive_response()[0] for _ in range(3)]
        ids = [a.get(KEY_ID) for a in answers]
        check(ids[0] == 3 and sorted(ids[1:]) == [1, 2], "held answers after the later request (%s): %r" %
              ("xml" if xml else "binary", ids))
        got = dict((a.get(KEY_ID), answer(a)) for a in answers)
        check(got.get(1) == "ok" and got.get(2) == (100, FAILED, None),
              "the check ended well, the billing failed: %r" % (got,))


def foreign(ports):
    """An allow-listed peer of another user may not bill, wipe, reroute or
    change the phone's identity; it still reads the status."""
    client = Client(ports[0])
    refused = (101, 0xC0010007, "not allowed for this client")
    for command, args in (("ProcessBilling", [3, Short(5), "song"]), ("Obliterate", []), ("SetIMSI", ["1"]),
                          ("SetMSISDN", ["1"]), ("SetRelayInfo", [None, None, None, None, None]),
                          ("SendLogFiles", [None, {}])):
        got = answer(client.call("Application." + command, args))
        check(got == refused, "%s: %r" % (command, got))
    check(answer(client.call("Application.GetAppStatus", [])) == "ok", "the status is read")


LOCAL_PATH, ATTACHMENTS, SUBJECT, BODY = 0x107865, 0x100C13, 0x101801, 0x101802


def send_logs(client, attachments, account=None):
    mail = {SUBJECT: "Logs", BODY: ""}
    if attachments is not None:
        mail[ATTACHMENTS] = attachments
    return answer(client.call("Application.SendLogFiles", [account, mail]))


def logs_refused(ports):
    got = send_logs(Client(ports[0]), None)
    check(got == (101, UNSUPPORTED, "log transfer is not allowed"), "not allowed yet: %r" % (got,))


def logs_bad(ports):
    """Malformed lists and attachments, a missing file and one of the
    engine's own files: refused, nothing sent."""
    client = Client(ports[0])
    for attachments, expected in (
            ("x", (101, INVALID, "malformed attachment list")),
            (["x"], (101, INVALID, "malformed attachment")),
            ([{LOCAL_PATH: "/Media/none.png"}], (101, INVALID, "attachment file /Media/none.png not found")),
            ([{LOCAL_PATH: "/Home/data/secret.db"}], (101, INVALID, "attachment file /Home/data/secret.db not found")),
            ([{LOCAL_PATH: "/Media/../Home/data/secret.db"}],
             (101, INVALID, "attachment file /Media/../Home/data/secret.db not found"))):
        got = send_logs(client, attachments)
        got = without_result_text(got, expected)
        check(got == expected, "%r: %r, wanted %r" % (attachments, got, expected))
    got = send_logs(client, None, Short(9))
    check(got == (302, NOT_FOUND, "no such account or service."), "no such account: %r" % (got,))


def logs_sent(ports):
    got = send_logs(Client(ports[0]), [{LOCAL_PATH: "/Media/shot.png"}], Short(1))
    check(got == "ok", "sent: %r" % (got,))


def profile(ports):
    """The MSISDN takes digits only; the values are stored and read back,
    and the profile a client sees carries them under its group keys."""
    client = Client(ports[1], True)
    got = answer(client.call("Application.SetMSISDN", ["+4912"]))
    check(got == (101, INVALID, "msisdn should contain numeric character only."), "a plus sign: %r" % (got,))
    for command, value in (("SetMSISDN", "4912"), ("SetIMSI", "26201")):
        got = answer(client.call("Application." + command, [value]))
        check(got == "ok", "%s: %r" % (command, got))
    check(client.call("Application.GetMSISDN", []).get(KEY_DATA) == "4912", "MSISDN read back")
    check(client.call("Application.GetIMSI", []).get(KEY_DATA) == "26201", "IMSI read back")
    shown = Client(ports[0]).call("Application.GetDeviceProfile", []).get(KEY_DATA) or {}
    check(shown.get(0x108069) == "4912" and 105 not in shown, "the profile's group keys: %r" % (shown,))



NOT_READY = 0xC001000C


def refresh_waits(ports):
    """A sync asked for while the account's service is still coming up is
    answered once the service came up and its updates were asked for."""
    got = answer(Client(ports[0], timeout=60).call("Application.UpdateAllData", [None]))
    check(got == "ok", "the sync asked for at once: %r" % (got,))


def refresh_not_up(ports):
    """One whose service never comes up is refused, saying why."""
    got = answer(Client(ports[1], True, timeout=60).call("Application.UpdateAllData", [None]))
    check(got == (100, NOT_READY, "the account's services did not come up within 300 s; nothing was fetched"),
          "the sync whose service never came up: %r" % (got,))


def validation_failed(ports):
    """A validation that cannot be sent answers, once its task ended, with
    the validation's failure on both ports."""
    for port, xml in ((ports[0], False), (ports[1], True)):
        got = answer(Client(port, xml).call("Application.ValidateMSISDN", []))
        check(isinstance(got, tuple) and got[0] == 2099, "validation failed (%s): %r" % ("xml" if xml else "binary", got))


if __name__ == "__main__":
    sys.exit(run(globals(), sys.argv))
