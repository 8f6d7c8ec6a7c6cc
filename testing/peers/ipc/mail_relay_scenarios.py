#!/usr/bin/python3
"""Mail end to end through the relay emulator, from the independent client
on the XML port (4006): mail_relay_scenarios.py NAME BINARY_PORT XML_PORT
OBSERVER_PORT. The engine's account 1 syncs with the emulator, whose event
file (RELAY_EVENTS in the environment) tells what reached the server.
Prints what failed and exits 1, or exits 0."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ipc_client import KEY_CMD, KEY_DATA, KEY_RESULT, Client, Error, Short  # noqa: E402
from scenario_checks import check, run  # noqa: E402

SUBJECT, BODY, TO, ADDR, NAME = 0x101801, 0x101802, 0x101806, 0x101814, 0x101815
INBOX, DELETED = "00000001", "00000003"
DI_STATUS, DI_IS_BODY, DI_NAME = 0x107023, 0x107027, 0x10702A
FINISHED = 4


def call_ok(client, command, args):
    response = client.call(command, args)
    e = response.get(KEY_RESULT)
    check(isinstance(e, Error) and e.code == 0, "%s %r: %r" % (command, args, e))
    return response.get(KEY_DATA)


def server_events():
    try:
        with open(os.environ["RELAY_EVENTS"]) as f:
            return [line.rstrip("\n") for line in f]
    except OSError:
        return []


def until(what, condition, seconds=60):
    """Polls condition until it holds; False (a failure noted) on time-out."""
    end = time.time() + seconds
    while time.time() < end:
        if condition():
            return True
        time.sleep(0.1)
    check(False, "timed out waiting for " + what)
    return False


def server_requests(after):
    """The sync requests that reached the server after the first `after` events."""
    return [e for e in server_events()[after:] if e.startswith("sync in=request content=256 ")]


def finished_download(client, is_body):
    """Reads events until a download finishes; its record, or None."""
    end = time.time() + 60
    while time.time() < end:
        packet = client.receive()
        if packet.get(KEY_CMD) != "Event.DownloadProgress":
            continue
        record = packet.get(KEY_DATA) or {}
        if record.get(DI_IS_BODY) is is_body and record.get(DI_STATUS) == FINISHED:
            return record
        check(record.get(DI_STATUS) in (1, 2, 3, FINISHED), "download went wrong: %r" % record)
    return None


def mail_relay(ports):
    """The pushed report read, read more, its attachment saved to
    /Media/report.bin; a new mail sent; the pushed "Lunch" moved to a new
    folder under the inbox; the report deleted, each step reaching the
    server."""
    client = Client(ports[1], True, timeout=60)
    if not until("the pushed mails", lambda: len(call_ok(client, "Mail.GetMessageList", [Short(1), INBOX]) or []) == 2):
        return
    by_subject = {call_ok(client, "Mail.GetMessage", [Short(1), INBOX, m])[SUBJECT]: m
                  for m in call_ok(client, "Mail.GetMessageList", [Short(1), INBOX])}
    mail, lunch = by_subject["Quarterly report"], by_subject["Lunch"]
    first = call_ok(client, "Mail.GetMessage", [Short(1), INBOX, mail])
    check(first[BODY] == "Line 0 of the", "the cut mail: %r" % first)

    started = call_ok(client, "Mail.ReadMore", [Short(1), mail])
    check(started[DI_STATUS] == 1 and started[DI_IS_BODY] is True, "read-more started: %r" % started)
    check(finished_download(client, True) is not None, "read-more finished")
    body = call_ok(client, "Mail.GetMessage", [Short(1), INBOX, mail])[BODY]
    check(body.startswith("Line 0 of the quarterly report.\r\n") and len(body) > 60000, "the whole body: %d" % len(body))

    started = call_ok(client, "Mail.DownloadAttachment", [Short(1), INBOX, mail, 0, "/Media/report.bin"])
    check(started[DI_STATUS] == 1 and started[DI_NAME] == "report.bin", "download started: %r" % started)
    check(finished_download(client, False) is not None, "attachment saved")

    mark = len(server_events())
    call_ok(client, "Mail.SendMessage", [Short(1), {SUBJECT: "Figures", BODY: "See the report.",
                                                    TO: [{ADDR: "bob@corp.example", NAME: "Bob"}]}, True])
    until("the sent mail at the server", lambda: any(":1:" in e for e in server_requests(mark)))

    work = call_ok(client, "Mail.CreateFolder", [Short(1), INBOX, "Work"])
    check(isinstance(work, str) and work, "folder made: %r" % work)
    mark = len(server_events())
    moved = call_ok(client, "Mail.MoveMessage", [Short(1), INBOX, lunch, work])
    check(isinstance(moved, str) and moved != lunch, "moved: %r" % moved)
    check(call_ok(client, "Mail.GetMessageList", [Short(1), work]) == [moved], "in the new folder")
    # The move reaches the server as the new copy and the old one removed.
    until("the move at the server", lambda: any(":1:" in e and "11:3:" in e for e in server_requests(mark)))

    mark = len(server_events())
    call_ok(client, "Mail.DeleteMessage", [Short(1), INBOX, mail, True])
    check(call_ok(client, "Mail.GetMessageList", [Short(1), INBOX]) == [], "the inbox emptied")
    # A deletion waits for the next send; send and receive now.
    client.request("Mail.GetUpdates", [Short(1)])
    until("the deletion at the server", lambda: any("10:3:" in e for e in server_requests(mark)))


if __name__ == "__main__":
    sys.exit(run({"mail_relay": mail_relay}, sys.argv))
