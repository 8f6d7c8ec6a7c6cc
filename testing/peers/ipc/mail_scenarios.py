#!/usr/bin/python3
"""Scenarios of the engine's mail tests against a live engine, with the
independent client: mail_scenarios.py NAME BINARY_PORT XML_PORT OBSERVER_PORT.
Each prints what failed and exits 1, or exits 0."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ipc_client import KEY_CMD, KEY_DATA, KEY_RESULT, Client, DateTime, Error, Long, Short  # noqa: E402

INVALID_PARAMETER, UNSUPPORTED, NOT_FOUND, INVALID_STATE = 0xC0010002, 0xC0010003, 0xC0010005, 0xC0010007
SYNC_ID, FOLDER_NAME, PARENT_FOLDER, ATTACHMENTS = 0x100C01, 0x100C1A, 0x100C19, 0x100C13
BODY, FROM, UNREAD, TOTAL_COUNT, UNREAD_COUNT, ACCOUNT_ID = 0x101802, 0x101805, 0x101804, 0x10182E, 0x10182D, 0x10281B
INBOX = "0000000000000001"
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


def run_table(client, table, where):
    """Rows of (what, command, args, expected): expected is (code, result,
    text or None) for an error, or a function of the answer's data."""
    for what, command, args, expected in table:
        response = client.call(command, args)
        e = response.get(KEY_RESULT)
        label = "%s (%s)" % (what, where)
        if callable(expected):
            ok = isinstance(e, Error) and e.code == 0 and e.result == 0
            check(ok, "%s: failed with %r" % (label, e))
            if ok:
                data = response.get(KEY_DATA)
                check(expected(data), "%s: got %r" % (label, data))
        else:
            code, result, text = expected
            check(isinstance(e, Error) and e.code == code and e.result == result and (text is None or e.desc == text),
                  "%s: got %r" % (label, e))
            check(response.get(KEY_DATA) is None, "%s: no data with a failure" % label)


def call_ok(client, command, args):
    response = client.call(command, args)
    e = response.get(KEY_RESULT)
    check(isinstance(e, Error) and e.code == 0, "%s %r: %r" % (command, args, e))
    return response.get(KEY_DATA)


NO_FOLDER = (101, NOT_FOUND, "the specified folder does not exist")
NO_MESSAGE = (101, NOT_FOUND, "the specified message does not exist")
MARKUP_MSG, MARKUP_LINKS, MARKUP_TYPE, MARKUP_OFFSET, MARKUP_LENGTH = range(0x107037, 0x10703C)
SUBJECT_KEY = 0x101801
ADDR, NAME = 0x101814, 0x101815


def mail(ports):
    """The Mail adapter's table against an account whose inbox holds three
    messages (Plan 1000 unread, Lunch 2000 unread with a body, Re: Plan 3000
    read; conversations 7, 9, 7) and a root folder Work; sync mode 0."""
    for port, xml in ((ports[0], False), (ports[1], True)):
        where = "xml" if xml else "binary"
        client = Client(port, xml)
        folders = call_ok(client, "Mail.GetFolderList", [Short(1)])
        work = folders[-1] if folders else None
        a, c, b = call_ok(client, "Mail.GetMessageList", [Short(1), "00000001", None, True])
        linked = call_ok(client, "Mail.GetMessageList", [Short(1), work])[0]
        table = [
            ("missing account", "Mail.GetFolderList", [], (101, INVALID_PARAMETER, "argument 1 cannot be null")),
            ("account as Int", "Mail.GetFolderList", [1], (101, INVALID_PARAMETER, "argument 1 is the wrong type")),
            ("name as Int", "Mail.CreateFolder", [Short(1), "00000001", 5], (101, INVALID_PARAMETER, "argument 3 is the wrong type")),
            ("unknown account", "Mail.GetFolderList", [Short(9)], (302, NOT_FOUND, "no such account or service.")),
            ("root folders", "Mail.GetFolderList", [Short(1)],
             lambda d: d[:6] == ["00000000000000%02d" % n for n in (1, 2, 4, 3, 5, 7)] and len(d) == 7),
            ("bad parent", "Mail.GetFolderList", [Short(1), "zz"], NO_FOLDER),
            ("empty parent", "Mail.GetFolderList", [Short(1), work], lambda d: d == []),
            ("conversation-less message keeps out of the list", "Mail.GetConversationList", [Short(1), [work]], lambda d: d == []),
            ("inbox record", "Mail.GetFolder", [Short(1), "00000001"], lambda d: d == {FOLDER_NAME: "Inbox", SYNC_ID: INBOX}),
            ("no such folder", "Mail.GetFolder", [Short(1), "00000000000FFFFF"], lambda d: d == {SYNC_ID: "00000000000FFFFF"}),
            ("summaries stop at a bad id", "Mail.GetFolderSummaries", [Short(1), [INBOX, "bad", work], None], NO_FOLDER),
            ("summaries skip a non-special predefined folder", "Mail.GetFolderSummaries",
             [Short(1), ["00000001", "00000008"], {ATTACHMENTS: None}], lambda d: d == [{SYNC_ID: INBOX}]),
            ("inbox cannot move", "Mail.MoveFolder", [Short(1), "00000001", work],
             (101, INVALID_PARAMETER, "cannot move a root folder")),
            ("sync mode gate", "Mail.GetFolderSyncFlag", [Short(1), "00000001"],
             (101, UNSUPPORTED, "current folder sync mode(0) does not support this feature, please set the mode to (1) first.")),
            ("purge", "Mail.PurgeAttachments", [], lambda d: d is None),
            ("server features", "Mail.GetServerExtraFeatures", [Short(1)], lambda d: d is None),
            ("client features", "Mail.SetClientExtraFeatures", [Short(1), ["x-feature"]], lambda d: d is None),
            ("features as Str", "Mail.SetClientExtraFeatures", [Short(1), "x"], (101, INVALID_PARAMETER, "argument 2 is the wrong type")),
            ("newest first", "Mail.GetMessageList", [Short(1), "00000001"], lambda d: d == [b, c, a]),
            ("list of a bad folder", "Mail.GetMessageList", [Short(1), "zz"], NO_FOLDER),
            ("count", "Mail.GetMessageCount", [Short(1)], lambda d: d == 3),
            ("unread", "Mail.GetUnreadCount", [Short(1), "00000001"], lambda d: d == 2),
            ("unread of every account", "Mail.GetUnreadCount", [], lambda d: d == 2),
            ("unread of a bad folder everywhere", "Mail.GetUnreadCount", [Short(0), "zz"], NO_FOLDER),
            ("since: the newest", "Mail.GetMessagesSince", [Short(1)], lambda d: d == [b]),
            ("summaries", "Mail.GetMessageSummaries", [Short(1), "00000001"],
             lambda d: [m[SYNC_ID] for m in d] == [b, c, a] and all(FROM in m and UNREAD in m and BODY not in m for m in d)),
            ("summary with a cut body", "Mail.GetMessageSummaries", [Short(1), "00000001", {BODY: None}, [c], None, None, 5],
             lambda d: d == [{BODY: "Hello", SYNC_ID: c}]),
            ("summary of a missing message", "Mail.GetMessageSummaries", [Short(1), "00000001", None, ["0000000000000999"]],
             (101, NOT_FOUND, "message not found. id=0000000000000999")),
            ("batch of one", "Mail.GetMessageListAndBatch", [Short(1), "00000001", 1, None],
             lambda d: isinstance(d[0], dict) and d[0][SYNC_ID] == b and d[1:] == [c, a]),
            ("conversations", "Mail.GetConversationList", [Short(1)], lambda d: d == [7, 9]),
            ("conversation summaries in the asked order", "Mail.GetConversationSummaries", [Short(1), None, [Long(5), Long(9)]],
             lambda d: [(s.get(TOTAL_COUNT), s.get(UNREAD_COUNT)) for s in d] == [(0, 0), (1, 1)]),
            ("conversation messages", "Mail.GetConversationMessageList", [Short(1), None, Long(7)],
             lambda d: d == [[b, a], [INBOX, INBOX]]),
            ("bad conversation folders", "Mail.GetConversationList", [Short(1), ["zz"]],
             (101, INVALID_PARAMETER, "The specified folder is invalid.")),
            ("all accounts' list", "Mail.GetAllMessageList", [None, ["00000001"]],
             lambda d: sorted(d[0]) == sorted([a, b, c]) and d[1] == [INBOX] * 3 and d[2] == [1, 1, 1]),
            ("all accounts' list without folders", "Mail.GetAllMessageList", [None, []],
             (101, INVALID_PARAMETER, "folder list can not be empty")),
            ("all inbox list", "Mail.GetAllInboxMessageList", [], lambda d: d[0] == [b, c, a] and d[1] == [1, 1, 1]),
            ("inbox summaries of unequal lists", "Mail.GetAllInboxMessageSummaries", [None, [a], [Short(1), Short(1)]],
             (101, INVALID_PARAMETER, "message id and account id lists are of different size")),
            ("inbox summaries of a wrong type", "Mail.GetAllInboxMessageSummaries", [None, [a], [1]],
             (101, INVALID_PARAMETER, "message id or account id at index [0] is invalid type")),
            ("summaries across accounts", "Mail.GetAllMessageSummaries", [{BODY: None}, [c], ["00000001"], [Short(1)]],
             lambda d: d == [{BODY: "Hello world", SYNC_ID: c, PARENT_FOLDER: "00000001", ACCOUNT_ID: 1}]),
            ("message", "Mail.GetMessage", [Short(1), "00000001", c],
             lambda d: d[SUBJECT_KEY] == "Lunch" and d[BODY] == "Hello world" and d[SYNC_ID] == c),
            ("message with a cut body", "Mail.GetMessage", [Short(1), "00000001", c, {BODY: None}, 10],
             lambda d: d == {BODY: "Hello worl", SYNC_ID: c}),
            ("message with a long enough length", "Mail.GetMessage", [Short(1), "00000001", c, {BODY: None}, 40],
             lambda d: d[BODY] == "Hello world"),
            ("message not stored", "Mail.GetMessage", [Short(1), "00000001", "0000000000000999"], NO_MESSAGE),
            ("message id that does not read", "Mail.GetMessage", [Short(1), "00000001", "bad"], NO_MESSAGE),
            ("message of a bad folder", "Mail.GetMessage", [Short(1), "zz", c], NO_FOLDER),
            ("message id as Int", "Mail.GetMessage", [Short(1), "00000001", 5], (101, INVALID_PARAMETER, "argument 3 is the wrong type")),
            ("links", "Mail.GetMessageWithLinks", [Short(1), work, linked],
             lambda d: d[MARKUP_MSG][BODY] == "Go to www.example.com\rcall +1 555 123 4567"
             and d[MARKUP_MSG][SUBJECT_KEY] == "Call me"
             and [l[MARKUP_TYPE] for l in d[MARKUP_LINKS]] == [4, 6]
             and (d[MARKUP_LINKS][0][MARKUP_OFFSET], d[MARKUP_LINKS][0][MARKUP_LENGTH]) == (6, 15)
             and d[MARKUP_LINKS][1][MARKUP_OFFSET] == 27),
            ("only e-mail links", "Mail.GetMessageWithLinks", [Short(1), work, linked, None, None, 2],
             lambda d: d[MARKUP_LINKS] == []),
            ("links of a missing message", "Mail.GetMessageWithLinks", [Short(1), "00000001", "0000000000000999"],
             (101, NOT_FOUND, "failed to load message")),
            ("senders", "Mail.GetMessageSenderList", [Short(1)],
             lambda d: sorted((x[ADDR], x[NAME]) for x in d if x) == [("ann@x.test", "Ann"), ("bob@x.test", "Bob")]),
            ("senders with counts", "Mail.GetMessageSenderList", [Short(1), None, True],
             lambda d: sorted((x[ADDR], x[TOTAL_COUNT], x[UNREAD_COUNT]) for x in d) == [("ann@x.test", 1, 1), ("bob@x.test", 3, 1)]),
            ("senders of a bad folder", "Mail.GetMessageSenderList", [Short(1), ["zz"]],
             (101, INVALID_PARAMETER, "invalid folder(s)")),
            ("count by sender", "Mail.GetMessageCountBySender", [Short(1), ["00000001"], {ADDR: "bob@x.test", NAME: "Bob"}],
             lambda d: d == {TOTAL_COUNT: 2, UNREAD_COUNT: 1}),
            ("list by sender", "Mail.GetMessageListBySender", [Short(1), ["00000001"], {ADDR: "bob@x.test", NAME: "Bob"}],
             lambda d: d == [[b, a], [INBOX, INBOX], [1, 1]]),
            ("list by sender needs both name and address", "Mail.GetMessageListBySender",
             [Short(1), ["00000001"], {ADDR: "ann@x.test", NAME: "Bob"}], lambda d: d[0] == []),
            ("list by sender of a bad folder", "Mail.GetMessageListBySender", [Short(1), ["zz"]],
             (101, INVALID_PARAMETER, "invalid folder(s).")),
            ("sender of an unknown account", "Mail.GetMessageCountBySender", [Short(9)],
             (302, NOT_FOUND, "no such account or service.")),
            ("search without fields", "Mail.GetMessageListFilteredEx", [Short(1), None, "lunch"],
             (101, INVALID_PARAMETER, "no searching field specified.")),
            ("search by bcc", "Mail.GetMessageListFilteredEx", [Short(1), None, "x", [0x101808]],
             (101, INVALID_PARAMETER, "invalid searching field(s)")),
            ("search in a bad folder", "Mail.GetMessageListFilteredEx", [Short(1), ["zz"], "x", [SUBJECT_KEY]],
             (101, INVALID_PARAMETER, "invalid searching folder(s).")),
            ("search by subject", "Mail.GetMessageListFilteredEx", [Short(1), ["00000001"], "Lunch", [SUBJECT_KEY]],
             lambda d: d[0] == [c] and d[1] == [INBOX]),
            ("meeting answer without a calendar", "Mail.RespondToMeetingNotice",
             [Short(1), "00000001", "0000000000000001", Short(3), Short(0)],
             (101, INVALID_STATE, "calendar service must be enabled for this request")),
            ("meeting answer with a Short response as Int", "Mail.RespondToMeetingNotice",
             [Short(1), "00000001", "0000000000000001", 3, Short(0)], (101, INVALID_PARAMETER, "argument 4 is the wrong type")),
        ]
        run_table(client, table, where)
        # Folders made, renamed, moved and deleted.
        sub = call_ok(client, "Mail.CreateFolder", [Short(1), "00000001", "Sub"])
        check(isinstance(sub, str) and len(sub) == 16, "new folder id: %r" % sub)
        call_ok(client, "Mail.RenameFolder", [Short(1), sub, "Sub2"])
        check(call_ok(client, "Mail.GetFolder", [Short(1), sub]).get(FOLDER_NAME) == "Sub2", "renamed")
        check(call_ok(client, "Mail.MoveFolder", [Short(1), sub, work]) == sub, "moved keeps its id")
        check(call_ok(client, "Mail.GetFolderList", [Short(1), work]) == [sub], "moved below Work")
        call_ok(client, "Mail.DeleteFolder", [Short(1), sub])
        check(call_ok(client, "Mail.GetFolderList", [Short(1), work]) == [], "deleted")
        # The adapter's own store changes reach the client.
        client.request("Mail.CreateFolder", [Short(1), "00000001", "Evented"])
        answer, events = client.receive_response()
        made = [e[KEY_DATA] for e in events if e[KEY_CMD] == "Event.DataChange"]
        check(len(made) == 1 and made[0][DC_TYPE] == 1 and made[0][DC_FOLDER] == answer.get(KEY_DATA)
              and made[0][DC_PARENT] == INBOX, "folder made: %r" % events)
        call_ok(client, "Mail.DeleteFolder", [Short(1), answer.get(KEY_DATA)])


def mail_mode(ports):
    """The folder sync settings under sync mode 2."""
    client = Client(ports[0])
    work = call_ok(client, "Mail.GetFolderList", [Short(1)])[-1]
    table = [
        ("inbox flag", "Mail.GetFolderSyncFlag", [Short(1), "00000001"], lambda d: d is True),
        ("drafts flag", "Mail.GetFolderSyncFlag", [Short(1), "00000004"], lambda d: d is False),
        ("user folder state", "Mail.GetFolderSyncState", [Short(1), work], lambda d: d == 1),
        ("inbox state is not to be set", "Mail.SetFolderSyncState", [Short(1), "00000001", True],
         (101, INVALID_PARAMETER, "invalid parameter. predefined folder should be sent or trash.")),
        ("drafts flag is not to be set", "Mail.SetFolderSyncFlag", [Short(1), "00000004", True],
         (101, INVALID_PARAMETER, "invalid parameter. predefined folder should be sent or trash.")),
        ("inbox flag set", "Mail.SetFolderSyncFlag", [Short(1), "00000001", True], lambda d: d is None),
        ("sent state set", "Mail.SetFolderSyncState", [Short(1), "00000005", True], lambda d: d is None),
        ("state as Int", "Mail.SetFolderSyncState", [Short(1), "00000005", 1], (101, INVALID_PARAMETER, "argument 3 is the wrong type")),
        ("count before the type", "Mail.SetFolderNumMessages", [Short(1), work, 10],
         (101, UNSUPPORTED, "current folder sync type does not support this feature, please set the syncType to (1) first.")),
        ("type", "Mail.SetFolderSyncType", [Short(1), work, 1], lambda d: d is None),
        ("same type again", "Mail.SetFolderSyncType", [Short(1), work, 1], lambda d: d is None),
        ("count", "Mail.SetFolderNumMessages", [Short(1), work, 10], lambda d: d is None),
        ("bad folder", "Mail.SetFolderSyncType", [Short(1), "zz", 1], NO_FOLDER),
    ]
    run_table(client, table, "binary")


TO, SIZE, ORIG_ID, LOCAL_PATH, FILE_NAME = 0x101806, 0x101829, 0x10180D, 0x107865, 0x100C11
MOVE_REFUSED = 0xC00B0003
MOVE_REFUSED_CODE = MOVE_REFUSED - (1 << 32)  # the code travels as a signed Int


def mail_write(ports):
    """Creating, sending, changing, deleting, moving, copying and cancelling
    against the same account (sync mode 0), with a file /Media/a.txt."""
    client = Client(ports[1], True)
    work = call_ok(client, "Mail.GetFolderList", [Short(1)])[-1]
    a, c, b = call_ok(client, "Mail.GetMessageList", [Short(1), "00000001", None, True])
    draft = call_ok(client, "Mail.CreateMessage", [Short(1), "00000004", {0x101803: DateTime(5), TO: [{ADDR: "  x@y.test "}]}])
    stored = call_ok(client, "Mail.GetMessage", [Short(1), "00000004", draft])
    check(stored[SUBJECT_KEY] == "" and stored[BODY] == "", "empty subject and body: %r" % stored)
    check(stored[0x101803] > 5 and SIZE in stored, "created now, with its size: %r" % stored)
    check(stored[TO][0][ADDR] == "x@y.test", "address trimmed: %r" % stored[TO])
    attached = call_ok(client, "Mail.CreateMessage", [Short(1), work, {SUBJECT_KEY: "File",
                                                                      ATTACHMENTS: [{LOCAL_PATH: "/Media/a.txt"}]}])
    files = call_ok(client, "Mail.GetMessage", [Short(1), work, attached])[ATTACHMENTS]
    check(len(files) == 1 and files[0][FILE_NAME] == "a.txt", "attachment from the file: %r" % files)
    sent = call_ok(client, "Mail.SendMessage", [Short(1), {SUBJECT_KEY: "Out"}, True])
    check(call_ok(client, "Mail.GetMessageList", [Short(1), "00000002"]) == [sent], "sent lands in the outbox")
    table = [
        ("create in a bad folder", "Mail.CreateMessage", [Short(1), "zz", {}], NO_FOLDER),
        ("create without a message", "Mail.CreateMessage", [Short(1), "00000004"], (101, INVALID_PARAMETER, "argument 3 cannot be null")),
        ("unmapped reply", "Mail.CreateMessage", [Short(1), "00000004", {ORIG_ID: "0000000000000999"}],
         (101, INVALID_PARAMETER, "invalid reference message id")),
        ("attachments not a list", "Mail.CreateMessage", [Short(1), "00000004", {ATTACHMENTS: "x"}],
         (101, INVALID_PARAMETER, "malformed attachment list")),
        ("attachment not a record", "Mail.CreateMessage", [Short(1), "00000004", {ATTACHMENTS: ["x"]}],
         (101, INVALID_PARAMETER, "malformed attachment")),
        ("attachment from the engine's data", "Mail.CreateMessage", [Short(1), "00000004", {ATTACHMENTS: [{LOCAL_PATH: "/Home/data"}]}],
         (101, INVALID_PARAMETER, "attachment file /Home/data not found")),
        ("attachment climbing out", "Mail.CreateMessage", [Short(1), "00000004", {ATTACHMENTS: [{LOCAL_PATH: "/Media/../Home/x"}]}],
         (101, INVALID_PARAMETER, "attachment file /Media/../Home/x not found")),
        ("missing attachment file", "Mail.CreateMessage", [Short(1), "00000004", {ATTACHMENTS: [{LOCAL_PATH: "/Media/none"}]}],
         (101, INVALID_PARAMETER, "attachment file /Media/none not found")),
        ("forwarded attachment without a name", "Mail.CreateMessage", [Short(1), "00000004", {ATTACHMENTS: [{FILE_NAME: ""}]}],
         (101, INVALID_PARAMETER, "null or empty attachment file name")),
        ("update", "Mail.UpdateMessage", [Short(1), "00000001", c, {SUBJECT_KEY: "Changed"}], lambda d: d is None),
        ("update of a missing message", "Mail.UpdateMessage", [Short(1), "00000001", "0000000000000999", {}],
         (101, NOT_FOUND, "the specified message does not exist")),
        ("read", "Mail.SetMessageUnread", [Short(1), "00000001", a], lambda d: d is None),
        ("follow-up 3", "Mail.SetMessageFollowUp", [Short(1), "00000001", a, 3], (101, 0xC0010004, "Follow up status only for 0,1,2")),
        ("follow-up 1", "Mail.SetMessageFollowUp", [Short(1), "00000001", a, 1], lambda d: d is None),
        ("move to the same folder", "Mail.MoveMessage", [Short(1), "00000001", b, "00000001"],
         (101, NOT_FOUND, "the destination folder is same as source folder.")),
        ("move from a bad folder", "Mail.MoveMessage", [Short(1), "zz", b, work],
         (101, NOT_FOUND, "the specified source folder does not exist")),
        ("move to a bad folder", "Mail.MoveMessage", [Short(1), "00000001", b, "zz"],
         (101, NOT_FOUND, "the specified destination folder does not exist")),
        ("move to trash", "Mail.MoveMessage", [Short(1), "00000001", b, "00000003"], (MOVE_REFUSED_CODE, MOVE_REFUSED,
         "Mail.MoveMessage does not support manually moving items to the Trash folder.  Use Mail.DeleteMessage instead.")),
        ("move to sent", "Mail.MoveMessages", [Short(1), "00000001", [b], "00000005"], (MOVE_REFUSED_CODE, MOVE_REFUSED,
         "Mail.MoveMessage does not support manually moving items to the Sent folder.  Items will be moved automatically to the Sent folder.")),
        ("delete nothing", "Mail.DeleteMessages", [Short(1), work, []], lambda d: d is None),
        ("cancel a message that left", "Mail.CancelSendingMessage", [Short(1), "0000000000000999"],
         (101, NOT_FOUND, "the specified message cannont be found. It might be sent successfully and moved to sent.")),
    ]
    run_table(client, table, "xml")
    check(call_ok(client, "Mail.GetMessage", [Short(1), "00000001", c])[SUBJECT_KEY] == "Changed", "changes kept")
    check(call_ok(client, "Mail.GetUnreadCount", [Short(1)]) == 1, "one unread left")
    copy = call_ok(client, "Mail.CopyMessage", [Short(1), "00000001", c, work])
    check(isinstance(copy, str) and copy != c, "copy made: %r" % copy)
    expect = (3100, 0xC001000F, "message already saved")
    run_table(client, [("copy again", "Mail.CopyMessage", [Short(1), "00000001", c, work], expect)], "xml")
    moved = call_ok(client, "Mail.MoveMessage", [Short(1), "00000001", b, work])
    check(isinstance(moved, str) and moved != b, "moved by copy and delete: %r" % moved)
    check(b not in call_ok(client, "Mail.GetMessageList", [Short(1), "00000001"]), "moved out of the inbox")
    call_ok(client, "Mail.DeleteMessage", [Short(1), "00000001", a, False])
    check(call_ok(client, "Mail.GetMessageList", [Short(1), "00000001"]) == [c], "pruned on the phone")
    drafts = call_ok(client, "Mail.CancelSendingMessages", [Short(1), None, True])
    check(isinstance(drafts, list) and len(drafts) == 1, "cancelled into the drafts: %r" % drafts)
    check(call_ok(client, "Mail.GetMessageList", [Short(1), "00000002"]) == [], "outbox empty")
    call_ok(client, "Mail.DeleteMessages", [Short(1), work])
    check(call_ok(client, "Mail.GetMessageList", [Short(1), work]) == [], "work emptied")


DI_ACCOUNT, DI_CONTENT, DI_ITEM, DI_FOLDER, DI_STATUS, DI_CURRENT, DI_TOTAL, DI_ERROR, DI_IS_BODY, DI_INDEX, DI_DEST, \
    DI_NAME = range(0x10701F, 0x10702B)
BAD_FILE_NAME, FILE_EXISTS = 0xC0080006, 0xC0080004


def mail_download(ports):
    """Read-more and attachment downloads of the mail "Files" in Work (a.txt
    stored, b.bin not yet) with the account's transfer service: /Media/a.txt exists,
    /Media/link points into the engine's data."""
    client = Client(ports[1], True)
    work = call_ok(client, "Mail.GetFolderList", [Short(1)])[-1]
    files = [m for m in call_ok(client, "Mail.GetMessageList", [Short(1), work])
             if call_ok(client, "Mail.GetMessage", [Short(1), work, m])[SUBJECT_KEY] == "Files"][0]
    copy_refused = (3100, BAD_FILE_NAME, None)
    table = [
        ("read-more of a message the sync map does not know", "Mail.ReadMore", [Short(1), "0000000000000999"],
         (100, NOT_FOUND, "failed to start download")),
        ("read-more of a bad id", "Mail.ReadMore", [Short(1), "zz"], NO_MESSAGE),
        ("read-more", "Mail.ReadMore", [Short(1), files],
         lambda d: {k: d.get(k) for k in (DI_ACCOUNT, DI_CONTENT, DI_ITEM, DI_STATUS, DI_CURRENT, DI_IS_BODY)} ==
         {DI_ACCOUNT: 1, DI_CONTENT: 256, DI_ITEM: files, DI_STATUS: 1, DI_CURRENT: 0, DI_IS_BODY: True}),
        ("cancel read-more", "Mail.CancelReadMore", [Short(1), files], lambda d: d is None),
        ("cancel read-more of a bad id", "Mail.CancelReadMore", [Short(1), "zz"], NO_MESSAGE),
        ("attachment of an unknown message", "Mail.DownloadAttachment", [Short(1), work, "0000000000000999", 0],
         (101, NOT_FOUND, "message or attachment not found")),
        ("attachment in a bad folder", "Mail.DownloadAttachment", [Short(1), "zz", files, 0], NO_FOLDER),
        ("attachment past the end", "Mail.DownloadAttachment", [Short(1), work, files, 2, "/Media/x"],
         (101, NOT_FOUND, "message or attachment not found")),
        ("attachment not yet stored starts a transfer", "Mail.DownloadAttachment", [Short(1), work, files, 1, "/Media/b.bin"],
         lambda d: d[DI_STATUS] == 1 and d[DI_NAME] == "b.bin" and d[DI_INDEX] == 1 and d[DI_DEST] == "/Media/b.bin"),
        ("stored attachment without a destination starts a transfer", "Mail.DownloadAttachment", [Short(1), work, files, 0],
         lambda d: d[DI_STATUS] == 1 and DI_DEST not in d and d[DI_IS_BODY] is False),
        ("overwrite refused", "Mail.DownloadAttachment", [Short(1), work, files, 0, "/Media/a.txt", False],
         (3100, FILE_EXISTS, "destination file already exists.")),
        ("into the engine's data", "Mail.DownloadAttachment", [Short(1), work, files, 0, "/Home/data/x.txt"], copy_refused),
        ("climbing into the engine's data", "Mail.DownloadAttachment", [Short(1), work, files, 0, "/Media/../Home/data/x"],
         copy_refused),
        ("onto a folder", "Mail.DownloadAttachment", [Short(1), work, files, 0, "/Media"], copy_refused),
        ("through a link", "Mail.DownloadAttachment", [Short(1), work, files, 0, "/Media/link"], copy_refused),
        ("cancel past the end", "Mail.CancelAttachmentDownload", [Short(1), work, files, 5],
         (101, NOT_FOUND, "message or attachment not found")),
        ("cancel", "Mail.CancelAttachmentDownload", [Short(1), work, files, 1], lambda d: d is None),
    ]
    run_table(client, table, "xml")
    for destination, args in (("/Media/new/a.txt", []), ("/Media/a.txt", [True]), ("/Media/a.txt", [])):
        client.request("Mail.DownloadAttachment", [Short(1), work, files, 0, destination] + args)
        response, events = client.receive_response()
        expect_ok(response, "copy to %s" % destination)
        record = response.get(KEY_DATA) or {}
        check(record.get(DI_STATUS) == 4 and record.get(DI_IS_BODY) is False and record.get(DI_NAME) == "a.txt" and
              record.get(DI_INDEX) == 0 and record.get(DI_DEST) == destination and record.get(DI_ITEM) == files and
              record.get(DI_FOLDER) == work and record.get(DI_ACCOUNT) == 1 and record.get(DI_CONTENT) == 256,
              "finished at once: %r" % record)
        progress = [e[KEY_DATA] for e in events if e[KEY_CMD] == "Event.DownloadProgress"]
        check(progress == [record], "one progress event with the record: %r" % events)


def main():
    name, ports = sys.argv[1], [int(p) for p in sys.argv[2:5]]
    globals()[name](ports)
    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
