#!/usr/bin/python3
"""Scenarios of the engine's "IM" adapter tests, run against a live engine
with the independent client: im_scenarios.py NAME BINARY_PORT XML_PORT
OBSERVER_PORT. The engine under test serves account 1 and 2 (IM accounts
with an IM service), 3 (an IM account without one) and 4 (another scope),
and an "IMTest" adapter that runs its due tasks and plays the IM gateway.
Each scenario prints what failed and exits 1, or exits 0."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ipc_client import KEY_CMD, KEY_DATA, KEY_ID, KEY_RESULT, KEY_TYPE, Client, Error, Short  # noqa: E402

INVALID_PARAMETER, UNSUPPORTED, NOT_FOUND, INVALID_STATE, CANCELED = (0xC0010002, 0xC0010003, 0xC0010005,
                                                                      0xC0010007, 0xC0010009)
GATEWAY_REFUSAL = 6014

# Record keys.
DC_ACCOUNT, DC_DATA = 0x107018, 0x10701E
MARKUP_LIST, MARKUP_TYPE, MARKUP_OFFSET, MARKUP_LENGTH = 0x107038, 0x107039, 0x10703A, 0x10703B
USER_ID, NICKNAME, PRESENCE, STATUS_TEXT = 0x107406, 0x107407, 0x107409, 0x10740A
TO_SUBSCRIPTION, ERROR, GATEWAY_STATUS, MODE, REASON = 0x10740C, 0x107411, 0x107412, 0x107413, 0x107426
BODY, ROSTER, INACTIVE_PRESENCE, INACTIVE_TEXT, AVATAR_PATH = 0x10741A, 0x10741B, 0x107421, 0x107422, 0x10742C
AUTO_LOGIN, SAVE_PASSWORD, PASSWORD, LAST_MESSAGE, UNREAD = 0x107423, 0x107424, 0x107425, 0x10741F, 0x107420
ACCOUNT_ID = 0x10281B

failures = []
IM, OTHER, NO_SERVICE = Short(1), Short(2), Short(3)
BOB = "bob@example.org"


def check(condition, what):
    if not condition:
        failures.append(what)


def expect_error(response, code, result, desc, what):
    e = response.get(KEY_RESULT)
    check(isinstance(e, Error) and e.code == code and (result is None or e.result == result) and
          (desc is None or e.desc == desc), "%s: got %r" % (what, e))


def ok(response, what):
    expect_error(response, 0, 0, None, what)
    return response.get(KEY_DATA)


class Session:
    """One client: calls, held answers completed by running the engine's
    tasks, and the events that arrive on the way."""

    def __init__(self, port, xml=False):
        self.client = Client(port, xml)
        self.next_id = 100
        self.events = []

    def call(self, command, args):
        self.next_id += 1
        self.client.request(command, args, packet_id=self.next_id)
        return self.answer(self.next_id)

    def answer(self, packet_id):
        while True:
            response, events = self.client.receive_response()
            self.events += events
            if response.get(KEY_ID) == packet_id:
                return response
            failures.append("unexpected answer %r" % response)

    def deferred(self, command, args, then=("IMTest.Run", [])):
        """The request's answer, held until the follow-up call (by default
        running the due tasks) completes its task."""
        self.next_id += 1
        held = self.next_id
        self.client.request(command, args, packet_id=held)
        self.next_id += 1
        self.client.request(then[0], then[1], packet_id=self.next_id)
        first, events = self.client.receive_response()
        self.events += events
        check(first.get(KEY_ID) == held, "%s: answered after its task, not at once (%r)" % (command, first))
        ok(self.answer(self.next_id), then[0])
        return first

    def take_events(self, name):
        found = [e for e in self.events if e.get(KEY_CMD) == "Event." + name]
        self.events = [e for e in self.events if e.get(KEY_CMD) != "Event." + name]
        return found


# The request table: name, argument kinds (S Short, T text, B Bool, L list,
# M record; lower case may be null) and valid arguments.
ROWS = [
    ("Send", "STT", [IM, BOB, "hello"]),
    ("SetPresence", "SSTst", [IM, Short(3), "busy", Short(4), None]),
    ("GetMessageThread", "ST", [IM, BOB]),
    ("GetMessageThreadWithLinks", "ST", [IM, BOB]),
    ("GetRoster", "S", [IM]),
    ("ResetUnreadMessageCount", "ST", [IM, BOB]),
    ("ClearThread", "ST", [IM, "nobody@example.org"]),
    ("GetPresence", "S", [IM]),
    ("GetOperationMode", "S", [IM]),
    ("SetOperationMode", "SS", [IM, Short(1)]),
    ("GetGatewayStatus", "S", [IM]),
    ("ModifyRosterEntry", "SM", [IM, {USER_ID: "cy@example.org", TO_SUBSCRIPTION: 3}]),
    ("GetUnreadMessageCount", "S", [IM]),
    ("GetAllActiveConversations", "", []),
    ("SearchAllBuddies", "T", ["bob"]),
    ("GetLoginInfo", "S", [IM]),
    ("SetLoginInfo", "SM", [IM, {AUTO_LOGIN: False}]),
    ("GetSaveThreadFlag", "ST", [IM, BOB]),
    ("SetSaveThreadFlag", "STB", [IM, BOB, True]),
    ("NotifyUIRunning", "B", [True]),
    ("BlockBuddy", "ST", [IM, BOB]),
    ("UnblockBuddy", "ST", [IM, BOB]),
    ("RemoveBuddy", "ST", [IM, BOB]),
    ("AcceptBuddyInvite", "ST", [IM, BOB]),
    ("DeclineBuddyInvite", "ST", [IM, BOB]),
    ("InviteBuddy", "ST", [IM, BOB]),
    ("InviteBuddyEx", "STll", [IM, BOB, ["+15550100"], None]),
    ("SubscribeNetworkChange", "SL", [IM, ["+15550100"]]),
    ("SetBuddyNickname", "STT", [IM, BOB, "Bobby"]),
    ("SetOwnerRoster", "ST", [IM, "Ann"]),
]
# Answers of the gateway requests while the gateway is offline.
DEFERRED = {"Send": GATEWAY_REFUSAL, "SetPresence": 0, "ModifyRosterEntry": GATEWAY_REFUSAL,
            "BlockBuddy": GATEWAY_REFUSAL, "UnblockBuddy": GATEWAY_REFUSAL, "RemoveBuddy": GATEWAY_REFUSAL,
            "AcceptBuddyInvite": GATEWAY_REFUSAL, "DeclineBuddyInvite": GATEWAY_REFUSAL,
            "InviteBuddy": GATEWAY_REFUSAL, "InviteBuddyEx": GATEWAY_REFUSAL, "SubscribeNetworkChange": 0,
            "SetBuddyNickname": GATEWAY_REFUSAL, "SetOwnerRoster": None}
WRONG = {"S": 1, "T": 5, "B": 1, "L": "x", "M": "x"}


def argument_checks(session, where):
    """Wrongly typed, missing and null arguments, and accounts without a
    ready IM service, for every row."""
    for name, kinds, valid in ROWS:
        command = "IM." + name
        for i, kind in enumerate(kinds):
            args = list(valid)
            args[i] = WRONG[kind.upper()]
            expect_error(session.call(command, args), 101, INVALID_PARAMETER, "argument %d is the wrong type" % (i + 1),
                         "%s %s argument %d wrongly typed" % (where, name, i + 1))
            if kind.isupper():
                args[i] = None
                expect_error(session.call(command, args), 101, INVALID_PARAMETER, "argument %d cannot be null" % (i + 1),
                             "%s %s argument %d null" % (where, name, i + 1))
        required = [i for i, kind in enumerate(kinds) if kind.isupper()]
        if required:
            last = required[-1]
            expect_error(session.call(command, valid[:last]), 101, INVALID_PARAMETER,
                         "argument %d cannot be null" % (last + 1), "%s %s missing argument" % (where, name))
        if kinds.startswith("S"):
            for account in (NO_SERVICE, Short(9)):
                expect_error(session.call(command, [account] + valid[1:]), 302, NOT_FOUND, "no such account or service.",
                             "%s %s for account %d" % (where, name, account))
    expect_error(session.call("IM.NoSuchFunction", []), 101, UNSUPPORTED, None, where + " unknown function")


def deferred_answers(session, where):
    """Each gateway request is held and answered when its task ends."""
    for name, kinds, valid in ROWS:
        if name not in DEFERRED:
            continue
        response = session.deferred("IM." + name, valid)
        code = DEFERRED[name]
        e = response.get(KEY_RESULT)
        if code is None:
            check(isinstance(e, Error) and e.code != 0, "%s %s ends failed: %r" % (where, name, e))
        else:
            check(isinstance(e, Error) and e.code == code, "%s %s answered %r" % (where, name, e))


def reads_and_changes(s):
    """The readers, setters and walks over the accounts, on the binary port."""
    # A message from the gateway: an event with the body formatted and its
    # link marked; the thread keeps it as it came.
    ok(s.call("IMTest.Incoming", [BOB, "hi\r\n\r\nsee http://example.org/x"]), "incoming message")
    ok(s.call("IMTest.Run", []), "run")
    s.take_events("IMRosterUpdated")
    news = s.take_events("IMNewMessage")
    check(len(news) == 1, "one IMNewMessage: %r" % news)
    if news:
        data = news[0].get(KEY_DATA, {})
        message = data.get(DC_DATA, {})
        check(data.get(DC_ACCOUNT) == 1 and isinstance(data.get(DC_ACCOUNT), Short), "event account: %r" % data)
        check(message.get(BODY) == "hi\rsee http://example.org/x", "event body: %r" % message.get(BODY))
        check(message.get(MARKUP_LIST) == [{MARKUP_TYPE: 4, MARKUP_LENGTH: 20, MARKUP_OFFSET: 7}],
              "event links: %r" % message.get(MARKUP_LIST))
    # The buddy's last message stays as it came.
    stored = [e.get(LAST_MESSAGE) for e in ok(s.call("IM.GetRoster", [IM]), "roster") or [] if e.get(USER_ID) == BOB]
    check(len(stored) == 1 and stored[0].get(BODY) == "hi\r\n\r\nsee http://example.org/x" and
          MARKUP_LIST not in stored[0], "the stored last message is not formatted: %r" % stored)
    thread = ok(s.call("IM.GetMessageThread", [IM, BOB]), "thread")
    check(isinstance(thread, list) and len(thread) == 1 and thread[0].get(BODY) == "hi\r\n\r\nsee http://example.org/x"
          and MARKUP_LIST not in thread[0], "thread as stored: %r" % thread)
    linked = ok(s.call("IM.GetMessageThreadWithLinks", [IM, BOB]), "thread with links")
    check(isinstance(linked, list) and len(linked) == 1 and linked[0].get(BODY) == "hi\rsee http://example.org/x" and
          linked[0].get(MARKUP_LIST) == [{MARKUP_TYPE: 4, MARKUP_LENGTH: 20, MARKUP_OFFSET: 7}],
          "thread with links: %r" % linked)
    check(ok(s.call("IM.GetMessageThread", [IM, "nobody@example.org"]), "no thread") is None, "no thread is null")

    # Roster, unread counts, conversations and the search.
    roster = ok(s.call("IM.GetRoster", [IM]), "roster")
    check(isinstance(roster, list) and [e.get(USER_ID) for e in roster] == [BOB], "roster: %r" % roster)
    check(ok(s.call("IM.GetUnreadMessageCount", [IM]), "unread") == 1, "one unread message")
    ok(s.call("IM.ResetUnreadMessageCount", [IM, BOB]), "reset unread")
    check(ok(s.call("IM.GetUnreadMessageCount", [IM]), "unread") == 0, "no unread message after the reset")
    check(ok(s.call("IM.GetUnreadMessageCount", [OTHER]), "unread") == 0, "an empty roster has no unread message")
    for buddy, nick in (("joanna@example.org", "Joanna"), ("ann2@example.org", "ANN"), ("dee@example.org", "Dee"),
                        ("annette-id@example.org", None)):
        ok(s.call("IMTest.Roster", [buddy, nick]), "roster push")
    ok(s.call("IMTest.Run", []), "run")
    s.take_events("IMRosterUpdated")
    # A buddy's presence change reaches the clients as a roster update.
    ok(s.call("IMTest.Presence", ["dee@example.org", 1]), "presence push")
    ok(s.call("IMTest.Run", []), "run")
    updated = s.take_events("IMRosterUpdated")
    check(len(updated) == 1 and updated[0][KEY_DATA].get(DC_ACCOUNT) == 1 and
          [e.get(USER_ID) for e in updated[0][KEY_DATA].get(DC_DATA, [])] == ["dee@example.org"] and
          updated[0][KEY_DATA][DC_DATA][0].get(PRESENCE) == 1, "IMRosterUpdated with the changed buddy: %r" % updated)
    groups = ok(s.call("IM.GetAllActiveConversations", []), "conversations")
    check(isinstance(groups, list) and [g.get(ACCOUNT_ID) for g in groups] == [1, 2], "one group per IM account: %r" % groups)
    if isinstance(groups, list) and len(groups) == 2:
        check([e.get(USER_ID) for e in groups[0].get(ROSTER, [])] == [BOB] and groups[0][ROSTER][0].get(LAST_MESSAGE),
              "only buddies with a last message: %r" % groups[0])
        check(groups[1].get(ROSTER) == [], "an IM account without conversations: %r" % groups[1])

    def search(text):
        found = ok(s.call("IM.SearchAllBuddies", [text]), "search " + text)
        check(isinstance(found, list) and [g.get(ACCOUNT_ID) for g in found] == [1, 2], "search groups: %r" % found)
        return [e.get(USER_ID) for e in found[0].get(ROSTER, [])] if found else []

    check(search("ann") == ["joanna@example.org", "ann2@example.org", "annette-id@example.org"],
          "nicknames Joanna and ANN, and a user id, match 'ann' once each: %r" % search("ann"))
    check(search("") == [], "an empty search text matches nothing")
    check(search("EXAMPLE") == [BOB, "joanna@example.org", "ann2@example.org", "dee@example.org",
                                "annette-id@example.org"], "the user id matches without case")

    # Presence, the owner and the gateway status.
    presence = ok(s.call("IM.GetPresence", [IM]), "presence")
    check(presence.get(PRESENCE) == 3 and presence.get(STATUS_TEXT) == "busy" and presence.get(INACTIVE_PRESENCE) == 4
          and INACTIVE_TEXT in presence and presence[INACTIVE_TEXT] is None and NICKNAME in presence and
          AVATAR_PATH in presence, "presence after the five-argument SetPresence: %r" % presence)
    check(s.deferred("IM.SetPresence", [IM, Short(2), "away", None, "ignored"]).get(KEY_RESULT).code == 0,
          "three-argument presence")
    presence = ok(s.call("IM.GetPresence", [IM]), "presence")
    check(presence.get(PRESENCE) == 2 and presence.get(INACTIVE_PRESENCE) == 4, "the inactive presence stays: %r" % presence)
    s.take_events("IMGatewayStatus")
    ok(s.call("IMTest.Gateway", [4, 77]), "gateway unreachable")
    ok(s.call("IMTest.Gateway", [1, None]), "gateway online")
    check(ok(s.call("IM.GetGatewayStatus", [IM]), "gateway") == {GATEWAY_STATUS: 1}, "gateway online")
    ok(s.call("IMTest.Run", []), "run")
    gateway = s.take_events("IMGatewayStatus")
    # The first notification was replaced before it ran: no event of it.
    check(gateway and gateway[0][KEY_DATA].get(DC_DATA) == {GATEWAY_STATUS: 1} and ERROR not in gateway[0][KEY_DATA]
          and not [g for g in gateway if ERROR in g[KEY_DATA]], "only the newer gateway status, without an error: %r" % gateway)
    ok(s.call("IMTest.Gateway", [4, 77]), "gateway unreachable")
    ok(s.call("IMTest.Run", []), "run")
    gateway = s.take_events("IMGatewayStatus")
    check(gateway and gateway[0][KEY_DATA].get(DC_DATA) == {GATEWAY_STATUS: 4} and
          isinstance(gateway[0][KEY_DATA].get(ERROR), Error) and gateway[0][KEY_DATA][ERROR].code == 77,
          "a gateway status with its error: %r" % gateway)
    ok(s.call("IMTest.Gateway", [1, None]), "gateway online")
    ok(s.call("IMTest.Owner", ["Ann"]), "owner")
    ok(s.call("IMTest.Run", []), "run")
    owner = s.take_events("IMOwnerRoster")
    check(len(owner) == 1 and owner[0][KEY_DATA] == {DC_ACCOUNT: 1, NICKNAME: "Ann"}, "owner event: %r" % owner)

    # Operation modes: set, and the user interface running or not.
    def mode_is(account, expected, reason, what):
        check(ok(s.call("IM.GetOperationMode", [account]), "mode") == expected, what)
        ok(s.call("IMTest.Run", []), "run")
        if reason is not None:
            modes = [e for e in s.take_events("IMOperationMode") if e[KEY_DATA].get(DC_ACCOUNT) == account]
            check(modes and modes[-1][KEY_DATA].get(MODE) == expected and modes[-1][KEY_DATA].get(REASON) == reason and
                  isinstance(modes[-1][KEY_DATA].get(MODE), Short), "%s: %r" % (what, modes))

    s.take_events("IMOperationMode")
    ok(s.call("IM.SetOperationMode", [IM, Short(0)]), "offline")
    mode_is(IM, 0, 4, "offline by the user interface")
    check(ok(s.call("IM.NotifyUIRunning", [True]), "running") == [], "NotifyUIRunning answers an empty list")
    mode_is(IM, 0, None, "an offline account stays offline")
    check(not [e for e in s.take_events("IMOperationMode") if e[KEY_DATA].get(DC_ACCOUNT) == 1],
          "no mode change for the offline account")
    ok(s.call("IM.SetOperationMode", [IM, Short(1)]), "inactive")
    mode_is(IM, 1, 4, "inactive")
    ok(s.call("IM.NotifyUIRunning", [True]), "running")
    mode_is(IM, 2, 6, "online by activity")
    ok(s.call("IM.NotifyUIRunning", [False]), "not running")
    mode_is(IM, 0, 4, "no auto-login: offline when the user interface goes")
    ok(s.call("IM.SetOperationMode", [IM, Short(2)]), "online")
    mode_is(IM, 2, 4, "online by the user interface")
    ok(s.call("IM.SetLoginInfo", [IM, {AUTO_LOGIN: True, SAVE_PASSWORD: True, PASSWORD: "pw-secret"}]), "login info")
    ok(s.call("IM.NotifyUIRunning", [False]), "not running")
    mode_is(IM, 1, 4, "auto-login: inactive when the user interface goes")
    login = ok(s.call("IM.GetLoginInfo", [IM]), "login info")
    check(login == {AUTO_LOGIN: True, SAVE_PASSWORD: True}, "the password is never answered: %r" % login)

    # Thread flags and clearing.
    check(ok(s.call("IM.GetSaveThreadFlag", [IM, BOB]), "flag") is False, "save-thread flag off")
    ok(s.call("IM.SetSaveThreadFlag", [IM, BOB, True]), "flag on")
    check(ok(s.call("IM.GetSaveThreadFlag", [IM, BOB]), "flag") is True, "save-thread flag on")
    check(ok(s.call("IM.ClearThread", [IM, BOB]), "clear") is None, "ClearThread answers no value")
    check(ok(s.call("IM.GetMessageThread", [IM, BOB]), "cleared") is None, "the cleared thread is gone")

    # A request whose task is cancelled still gets its answer: cancelled.
    response = s.deferred("IM.RemoveBuddy", [IM, BOB], then=("IMTest.CancelLast", [810]))
    expect_error(response, 0, CANCELED, "task cancelled", "a cancelled roster change")
    check(s.take_events("IMRosterUpdated") == [], "no event for a cancelled change")


def table(ports):
    binary = Session(ports[0])
    argument_checks(binary, "binary")
    deferred_answers(binary, "binary")
    reads_and_changes(binary)
    xml = Session(ports[1], xml=True)
    argument_checks(xml, "xml")
    ok(xml.call("IMTest.Gateway", [2, None]), "gateway offline")
    expect_error(xml.deferred("IM.Send", [IM, BOB, "over xml"]), GATEWAY_REFUSAL, INVALID_STATE, None, "xml held answer")
    ok(xml.call("IM.SetOperationMode", [IM, Short(1)]), "inactive over xml")
    check(xml.call("IM.GetOperationMode", [IM]).get(KEY_DATA) == 1, "xml reads the mode")
    ok(xml.call("IMTest.Run", []), "run")
    xml.take_events("IMOperationMode")
    # Events reach the XML client too.
    ok(xml.call("IM.SetOperationMode", [IM, Short(0)]), "offline over xml")
    ok(xml.call("IMTest.Run", []), "run")
    check(len(xml.take_events("IMOperationMode")) == 1, "the XML client hears the mode change")


def main():
    name, ports = sys.argv[1], [int(p) for p in sys.argv[2:5]]
    try:
        globals()[name](ports)
    finally:
        for failure in failures:
            print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
