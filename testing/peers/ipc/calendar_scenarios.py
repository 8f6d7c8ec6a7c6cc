#!/usr/bin/python3
"""Scenarios of the engine's calendar tests against a live engine, with the
independent client: calendar_scenarios.py NAME:MIDNIGHT BINARY_PORT XML_PORT
OBSERVER_PORT, where MIDNIGHT is the local midnight that begins 1 March 2027,
in UTC milliseconds. Each prints what failed and exits 1, or exits 0."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ipc_client import KEY_CMD, KEY_DATA, Client, DateTime, Short  # noqa: E402
from scenario_checks import NOT_FOUND, OUT_OF_MEMORY, UNSUPPORTED, INVALID, answer, check, null, run, wrong, without_result_text  # noqa: E402,E501

SUMMARY, START, END, RULE, RECURRING, ATTENDEES = 0x101C01, 0x101C05, 0x101C1D, 0x101C19, 0x101C1C, 0x101C11
ACCESS_LEVEL, FOLDER_NAME, SYNC_ID = 0x101C22, 0x100C1A, 0x100C01
FREQUENCY, INTERVAL, COUNT = 0x101C64, 0x101C69, 0x101C6B
PART_NAME, PART_EMAIL, PART_ROLE, PART_TYPE, PART_STATUS = 0x101CC8, 0x101CC9, 0x101CCA, 0x101CCB, 0x101CCC
DC_CONTENT, DC_ITEM = 0x107019, 0x10701C
HOUR, DAY = 3600000, 86400000
A = Short(1)
UNKNOWN_ID = "00000000000F4241"




def ok(client, command, args, what):
    response = client.call("Calendar." + command, args)
    check(answer(response) == "ok", "%s: %r" % (what, answer(response)))
    return response.get(KEY_DATA)




def table(ports, m):
    """Each request with valid, missing and wrongly typed arguments, on both
    ports: request, arguments, expected answer (or "ok" and the data)."""
    not_exist = (101, NOT_FOUND, "the specified folder does not exist")
    native = (100, OUT_OF_MEMORY, "failed to create native identifier")
    not_found = (101, NOT_FOUND, "appointment not found")
    rows = [
        ("Reload", ["1"], wrong(1)),
        ("GetUpdates", [], null(1)),
        ("Reload", [Short(9)], (302, NOT_FOUND, "no such account or service.")),
        ("GetFolderList", [A, None], ("ok", [])),
        ("GetFolderList", [], null(1)),
        ("GetFolderList", [A, 5], wrong(2)),
        ("GetFolderList", [A, "zz"], not_exist),
        ("GetFolder", [A, "0000000000000063"], not_exist),
        ("GetFolder", [A, "xyz"], not_exist),
        ("GetFolder", [A], null(2)),
        ("GetFolderSummaries", [A, [], None], ("ok", [])),
        ("GetFolderSummaries", [A, "x", None], wrong(2)),
        ("GetFolderSummaries", [A, ["zz"], None], not_exist),
        ("CreateFolder", [A, None, {}], (101, INVALID, "can not create a calendar with an empty name")),
        ("CreateFolder", [A, None], null(3)),
        ("DeleteFolder", [A, "zz"], not_exist),
        ("DeleteFolder", [A, 3], wrong(2)),
        ("UpdateFolder", [A, "0000000000000001", {FOLDER_NAME: ""}],
         (101, INVALID, "can not update the calendar name to be empty")),
        ("UpdateFolder", [A, "0000000000000001", "Job"], wrong(3)),
        ("UpdateFolder", [A, "zz", {FOLDER_NAME: "Job"}], not_exist),
        ("GetFolderSyncFlag", [A, "0000000000000001"],
         (101, UNSUPPORTED, "current calendar sync mode(0) does not support this feature, please set the mode to (1) first.")),
        ("GetFolderSyncFlag", [A, "zz"], not_exist),
        ("SetFolderSyncFlag", [A, "0000000000000001", 1], wrong(3)),
        ("SetFolderSyncFlag", [A, "0000000000000001", None], null(3)),
        ("GetAppointmentList", [A], ("ok", [])),
        ("GetAppointmentList", [Short(9)], (302, NOT_FOUND, "no such account or service.")),
        ("GetAppointmentList", [1], wrong(1)),
        ("GetAppointmentSummaries", [A, [UNKNOWN_ID, "x"], None], ("ok", [])),
        ("GetAppointmentSummaries", [A, None, None], null(2)),
        ("GetAppointmentSummariesByDate", [A, DateTime(m), DateTime(m + DAY), None], ("ok", [])),
        ("GetAppointmentSummariesByDate", [A, 5, DateTime(m), None], wrong(2)),
        ("GetAppointment", [A, "x", None, None], native),
        ("GetAppointment", [A, UNKNOWN_ID, None, None], not_found),
        ("GetAppointment", [A, UNKNOWN_ID, DateTime(m), None], not_found),
        ("GetAppointment", [A, UNKNOWN_ID, 7, None], wrong(3)),
        ("CreateAppointment", [A], null(2)),
        ("CreateAppointment", [A, [], None, None], wrong(2)),
        ("DeleteAppointment", [A, "x", None, None, None], native),
        ("DeleteAppointment", [A, UNKNOWN_ID, None, 3, None], (100, NOT_FOUND, "failed to delete appointment")),
        ("DeleteAppointment", [A, UNKNOWN_ID, None, Short(3), None], wrong(4)),
        ("UpdateAppointment", [A, UNKNOWN_ID, None, {}, "yes", None, None], wrong(5)),
        ("UpdateAppointment", [A, UNKNOWN_ID, None, None, None, None, None], null(4)),
        ("UpdateAppointment", [A, UNKNOWN_ID, None, {SUMMARY: "x"}, None, None, None],
         (100, NOT_FOUND, "failed to update appointment")),
        ("UpdateAppointment", [A, UNKNOWN_ID, DateTime(m), {SUMMARY: "x"}, None, None, None],
         (100, NOT_FOUND, "failed to update appointment")),
        ("GetDayEventCounts", [A, DateTime(m), DateTime(m)], ("ok", [0])),
        ("GetDayEventCounts", [A, DateTime(m)], null(3)),
        ("GetAppointmentListEx", [A, ""], ("ok", [])),
        ("GetAppointmentListEx", [A], null(2)),
        ("GetAppointmentSummariesEx", [A, "", [], None], ("ok", [])),
        ("GetAppointmentSummariesEx", [A, "", [], "all"], wrong(4)),
        ("GetAppointmentSummariesByDateEx", [A, "zz", DateTime(m), DateTime(m + DAY), None], ("ok", [])),
        ("GetAppointmentSummariesByDateEx", [A, "", DateTime(m), None, None], null(4)),
        ("GetAppointmentEx", [A, "", UNKNOWN_ID, None, None], not_found),
        ("GetAppointmentEx", [A, "", None, None, None], null(3)),
        ("CreateAppointmentEx", [A, "", "x", None, None], wrong(3)),
        ("DeleteAppointmentEx", [A, ""], null(3)),
        ("DeleteAppointmentEx", [A, "", "x", None, None, None], native),
        ("UpdateAppointmentEx", [A, "", "x", None, {}, None, None, None], native),
        ("UpdateAppointmentEx", [A, "", UNKNOWN_ID, None, {}, None, "3", None], wrong(7)),
        ("GetDayEventCountsEx", [A, "", DateTime(m), DateTime(m + 2 * DAY)], ("ok", [0, 0, 0])),
        ("GetDayEventCountsEx", [A, "", DateTime(m), "tomorrow"], wrong(4)),
        ("Nope", [A], (101, UNSUPPORTED, "unknown function")),
    ]
    for port, xml in ((ports[0], False), (ports[1], True)):
        client = Client(port, xml)
        for command, args, expected in rows:
            response = client.call("Calendar." + command, args)
            got = answer(response)
            if isinstance(expected, tuple) and expected[0] == "ok":
                got = (got, response.get(KEY_DATA))
            got = without_result_text(got, expected)
            check(got == expected, "%s %r (%s): %r, wanted %r" % (command, args, "xml" if xml else "binary", got, expected))


def appointments(ports, m):
    """A daily series and a meeting: listed, expanded, an occurrence moved
    twice (the second change merges into the exception) and one deleted,
    the days counted, and the meeting deleted at the end."""
    client = Client(ports[0])
    rule = {FREQUENCY: 0, INTERVAL: 1, COUNT: 5}
    series = {SUMMARY: "Daily", START: DateTime(m + 9 * HOUR), END: DateTime(m + 10 * HOUR), RULE: rule, RECURRING: True}
    client.request("Calendar.CreateAppointment", [A, series, None, None])
    response, events = client.receive_response()
    check(answer(response) == "ok", "create the series: %r" % (answer(response),))
    daily = response.get(KEY_DATA)
    check(isinstance(daily, str) and len(daily) == 16, "the series' id: %r" % daily)
    changes = [e[KEY_DATA] for e in events if e[KEY_CMD] == "Event.DataChange"]
    check(any(c.get(DC_CONTENT) == 257 and c.get(DC_ITEM) == daily for c in changes), "a data change: %r" % events)
    attendee = {PART_NAME: "B", PART_EMAIL: "b@x.test", PART_ROLE: 1, PART_TYPE: 0, PART_STATUS: 0}
    meeting = {SUMMARY: "Sync", START: DateTime(m + DAY + 23 * HOUR), END: DateTime(m + 2 * DAY + HOUR),
               ATTENDEES: [attendee]}
    sync = ok(client, "CreateAppointmentEx", [A, "", meeting, True, None], "create the meeting")
    check(ok(client, "GetAppointmentList", [A], "list") == [sync, daily], "latest start first")

    def window(days):
        found = ok(client, "GetAppointmentSummariesByDate", [A, DateTime(m), DateTime(m + days * DAY), {SUMMARY: None}],
                   "window")
        return [(r.get(SUMMARY), (r.get(START) - m) // HOUR, r.get(SYNC_ID)) for r in found or []]

    listed = window(5)
    check(listed == [("Daily", 9, daily), ("Daily", 33, daily), ("Sync", 47, sync), ("Daily", 57, daily),
                     ("Daily", 81, daily), ("Daily", 105, daily)], "expanded: %r" % listed)
    second = DateTime(m + DAY + 9 * HOUR)
    moved = {SUMMARY: "Moved", START: DateTime(m + DAY + 15 * HOUR), END: DateTime(m + DAY + 16 * HOUR)}
    ok(client, "UpdateAppointment", [A, daily, second, moved, False, 0, None], "move an occurrence")
    ok(client, "UpdateAppointment", [A, daily, second, {SUMMARY: "Moved again"}, False, 0, None], "change it again")
    occurrence = ok(client, "GetAppointment", [A, daily, second, None], "read the exception")
    check(occurrence and occurrence.get(SUMMARY) == "Moved again" and (occurrence.get(START) - m) // HOUR == 39,
          "merged into the exception: %r" % occurrence)
    check(occurrence and occurrence.get(SYNC_ID) == daily, "the series' id: %r" % occurrence)
    ok(client, "DeleteAppointment", [A, daily, DateTime(m + 2 * DAY + 9 * HOUR), 0, None], "delete an occurrence")
    listed = window(5)
    check([entry[:2] for entry in listed] == [("Daily", 9), ("Moved again", 39), ("Sync", 47), ("Daily", 81),
                                              ("Daily", 105)], "after the changes: %r" % listed)
    # Days: the series on 0, 1, 3, 4 and the meeting over midnight on 1 and 2.
    counts = ok(client, "GetDayEventCounts", [A, DateTime(m), DateTime(m + 4 * DAY)], "count days")
    check(counts == [1, 2, 1, 1, 1], "day counts: %r" % counts)
    # The day counted is fetched whole: the morning one counts from noon on.
    counts = ok(client, "GetDayEventCounts", [A, DateTime(m + 12 * HOUR), DateTime(m + 12 * HOUR)], "one day")
    check(counts == [1], "one whole day: %r" % counts)
    summaries = ok(client, "GetAppointmentSummariesEx", [A, "", [daily, "x", sync], {SUMMARY: None}], "summaries")
    check([r.get(SUMMARY) for r in summaries or []] == ["Daily", "Sync"], "readable ones only: %r" % summaries)
    ok(client, "DeleteAppointmentEx", [A, "", sync, None, 0, None], "delete the meeting")
    response = client.call("Calendar.GetAppointment", [A, sync, None, None])
    check(answer(response) == (101, NOT_FOUND, "appointment not found"), "gone: %r" % (answer(response),))


def folders(ports, m):
    """Several calendars, every folder synchronised (mode 2): folders made,
    read, renamed, listed, used by an appointment and deleted; the sync flags
    need mode 1."""
    client = Client(ports[0])
    before = ok(client, "GetFolderList", [A, None], "the folders there are") or []
    work = ok(client, "CreateFolder", [A, None, {FOLDER_NAME: "Work"}], "create Work")
    home = ok(client, "CreateFolder", [A, "zz", {FOLDER_NAME: "Home"}], "create Home with an unusable parent")
    check(isinstance(work, str) and len(work) == 16 and isinstance(home, str), "folder ids: %r %r" % (work, home))
    listed = ok(client, "GetFolderList", [A, None], "list") or []
    check(sorted(listed) == sorted(before + [work, home]), "two more folders: %r" % listed)
    record = ok(client, "GetFolder", [A, work], "read Work") or {}
    check(record.get(FOLDER_NAME) == "Work" and record.get(SYNC_ID) == work and record.get(ACCESS_LEVEL) == 6,
          "Work: %r" % record)
    both = ok(client, "GetFolderSummaries", [A, [work, home], {FOLDER_NAME: None}], "summaries") or []
    check([sorted(r.keys()) for r in both] == [sorted([FOLDER_NAME, SYNC_ID])] * 2, "narrowed: %r" % both)
    response = client.call("Calendar.GetFolderSummaries", [A, [work, "zz"], None])
    check(answer(response) == (101, NOT_FOUND, "the specified folder does not exist"), "one unknown fails all")
    ok(client, "UpdateFolder", [A, work, {FOLDER_NAME: "Job"}], "rename")
    check((ok(client, "GetFolder", [A, work], "read Job") or {}).get(FOLDER_NAME) == "Job", "renamed")
    response = client.call("Calendar.GetFolderSyncFlag", [A, work])
    check(answer(response) == (101, UNSUPPORTED, "current calendar sync mode(2) does not support this feature, "
                                                 "please set the mode to (1) first."), "mode 2: %r" % (answer(response),))
    entry = ok(client, "CreateAppointmentEx",
               [A, work, {SUMMARY: "Review", START: DateTime(m + 9 * HOUR), END: DateTime(m + 10 * HOUR)}, None, None],
               "an appointment in Job")
    check(ok(client, "GetAppointmentListEx", [A, work], "list Job") == [entry], "Job holds it")
    ok(client, "DeleteFolder", [A, home], "delete Home")
    listed = ok(client, "GetFolderList", [A, None], "list again")
    check(sorted(listed) == sorted(before + [work]), "Home gone: %r" % listed)



if __name__ == "__main__":
    sys.exit(run(globals(), sys.argv))
