#!/usr/bin/python3
"""Scenarios of the "Contacts" adapter that the engine's contacts tests run
with this client: contacts_scenarios.py NAME BINARY_PORT XML_PORT.
The engine side holds account 1 (contacts "Ann Lee" and "Bob Annan", a
contact-search service whose directory knows Ann Lee, Bob Annan and Cleo
Marsh) and the local account (the phone's book holding "Cleo Marsh").
Each scenario prints what failed and exits 1, or exits 0."""

import base64
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ipc_client import KEY_DATA, KEY_ID, KEY_RESULT, Client, Error, Short  # noqa: E402

INVALID_PARAMETER, FAILED, NOT_FOUND, INVALID_STATE, CANCELED = 0xC0010002, 0xC0010004, 0xC0010005, 0xC0010007, 0xC0010009
DUPLICATE, OUT_OF_MEMORY = 0xC001001E, 0xC0010001
SYNC_ID, CONT_NAME, CONT_EMAIL, CONT_FORMATTED = 0x100C01, 0x102028, 0x102005, 0x102001
SEARCH_ID_LIST, SEARCH_ACCOUNT, SEARCH_STATUS, SEARCH_INFO, SEARCH_MATCHED, SEARCH_CONTACTS = (
    0x1020C8, 0x1020CC, 0x1020CF, 0x1020D0, 0x1020D1, 0x1020D2)
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def error_of(response):
    e = response.get(KEY_RESULT)
    return (e.code, e.result, e.desc) if isinstance(e, Error) else (0, 0, None)


def expect(response, code, result, desc, what):
    got = error_of(response)
    check(got[0] == code and got[1] == result and (desc is None or got[2] == desc), "%s: got %r" % (what, got))


def family(record):
    """The family name of a record in IPC keys (structured name, default entry)."""
    names = record.get(CONT_NAME) or []
    return names[1].get(0) if len(names) > 1 and isinstance(names[1], dict) else None


def contact(given, family_name, email):
    return {CONT_NAME: [{}, {0: family_name, 1: given}], CONT_EMAIL: [{0: ["WORK"]}, email]}


def ids_by_family(client, source):
    out = {}
    for i in client.call("Contacts.GetContactList", [Short(source)])[KEY_DATA]:
        out[family(client.call("Contacts.GetContact", [Short(source), i, None])[KEY_DATA])] = i
    return out


def table(ports):
    """Every request with valid, missing and wrongly typed arguments, on both ports."""
    for xml in (False, True):
        c = Client(ports[1] if xml else ports[0], xml)
        side = "xml" if xml else "binary"
        people = ids_by_family(c, 1)
        ann, bob = people.get("Lee"), people.get("Annan")
        check(ann and bob and len(people) == 2, "%s: the account's contacts: %r" % (side, people))
        missing = (101, INVALID_PARAMETER, "argument 1 cannot be null")
        wrong = (101, INVALID_PARAMETER, "argument 1 is the wrong type")
        rows = [
            # name, args, expected (code, result, text)
            ("Reload", ["1"], wrong), ("Reload", [Short(9)], (302, NOT_FOUND, None)),
            ("GetUpdates", [], missing), ("GetUpdates", [Short(9)], (302, NOT_FOUND, None)),
            ("CreateContact", [Short(1), "x"], (101, INVALID_PARAMETER, "argument 2 is the wrong type")),
            ("CreateContact", [Short(1)], (101, INVALID_PARAMETER, "argument 2 cannot be null")),
            ("CreateContact", [Short(9), contact("A", "B", "c@d")], (302, NOT_FOUND, "no such account or service")),
            ("DeleteContact", [Short(1), "nonsense"], (101, NOT_FOUND, "the specified contactId not exist")),
            ("DeleteContact", [Short(1), "00000000000000FF"], (101, NOT_FOUND, "the specified contactId not exist")),
            ("DeleteContact", [Short(1), 5], (101, INVALID_PARAMETER, "argument 2 is the wrong type")),
            ("UpdateContact", [Short(1), ann], (101, INVALID_PARAMETER, "argument 3 cannot be null")),
            ("UpdateContact", [Short(1), "12", {}], (101, NOT_FOUND, "the specified contactId not exist")),
            ("GetContact", [Short(1), "00000000000000FF", None], (101, NOT_FOUND, "failed to load contact")),
            ("GetContact", [Short(1), ann, "x"], (101, INVALID_PARAMETER, "argument 3 is the wrong type")),
            ("GetContact", [Short(9), ann], (302, NOT_FOUND, "no such account or service")),
            ("GetCapabilities", [], (0, 0, None)), ("GetCapabilities", [1, "extra"], (0, 0, None)),
            ("GetContactList", [], missing), ("GetContactList", [Short(1), 1], (101, INVALID_PARAMETER,
                                                                           "argument 2 is the wrong type")),
            ("GetContactSummaries", [Short(1), None, [ann, 5]], (101, INVALID_PARAMETER, "id list must contain strings")),
            ("GetContactSummaries", [Short(1), None, [ann, "XYZ"]], (101, NOT_FOUND, "the specified contactId not exist")),
            ("GetContactSummaries", [Short(1), None, "x"], (101, INVALID_PARAMETER, "argument 3 is the wrong type")),
            ("LocalSearch", [Short(1)], (101, INVALID_PARAMETER, "argument 2 cannot be null")),
            ("LocalSearch", [Short(9), "ann"], (101, INVALID_PARAMETER, "bad source id")),
            ("LocalSearch", [Short(1), "ann", 1], (101, INVALID_PARAMETER, "argument 3 is the wrong type")),
            ("RemoteSearch", [Short(9), "ann"], (302, NOT_FOUND, "no such account")),
            ("RemoteSearch", [Short(1)], (101, INVALID_PARAMETER, "argument 2 cannot be null")),
            ("RemoteSearchAll", [], missing), ("RemoteSearchAll", ["x", 1], (101, INVALID_PARAMETER,
                                                                          "argument 2 is the wrong type")),
            ("GetRemoteSearchAllContactSummaries", ["x"], wrong),
            ("RefineRemoteSearchAllResults", [], missing),
            ("CancelRemoteSearchAll", [], (0, 0, None)),
            ("GetByPhoneNumber", [Short(9), "1"], (101, INVALID_PARAMETER, "bad source id")),
            ("GetByPhoneNumber", [Short(1), None], (0, 0, None)),
            ("GetRemoteContact", [Short(9), "YQ=="], (101, FAILED, "Service or account is not found.")),
            ("GetRemoteContact", [Short(1), ""], (101, INVALID_PARAMETER, "contact id is empty.")),
            ("AddRemoteContact", [Short(1), "YQ==", 1], (101, INVALID_PARAMETER, "argument 3 is the wrong type")),
            ("GetCategoryList", [], missing), ("GetCategoryList", [Short(9)], (302, NOT_FOUND, None)),
            ("GetCategory", [Short(1), "nonsense", None], (101, NOT_FOUND, "the specified contactId not exist")),
            ("GetCategorySummaries", [Short(1), {}, 4], (101, INVALID_PARAMETER, "argument 3 is the wrong type")),
            ("CreateCategory", [Short(1), {CONT_FORMATTED: [{}, "Work"]}], (101, 0xC0010003, "failed to create category")),
            ("DeleteCategory", [Short(1), "nonsense"], (101, NOT_FOUND, "the specified contactId not exist")),
            ("UpdateCategory", [Short(1), "nonsense", {}], (101, NOT_FOUND, "the specified category not exist")),
            ("GetServerExtraFeatures", [Short(9)], (302, NOT_FOUND, None)),
            ("GetServerExtraFeatures", [Short(1)], (0, 0, None)),
            ("SetClientExtraFeatures", [Short(1)], (101, INVALID_PARAMETER, "argument 2 cannot be null")),
            ("SetClientExtraFeatures", [Short(1), ["sync_categories"]], (0, 0, None)),
            ("NoSuchRequest", [], (101, 0xC0010003, "unknown function")),
        ]
        for name, args, (code, result, desc) in rows:
            expect(c.call("Contacts." + name, args), code, result, desc, "%s %s %r" % (side, name, args))
        c.close()


def contacts(ports):
    """Reads, changes, summaries, lists by name order and the local search."""
    c = Client(ports[1], True)
    people = ids_by_family(c, 1)
    ann, bob = people["Lee"], people["Annan"]
    check(c.call("Contacts.GetContactList", [Short(1), Short(1)])[KEY_DATA] == [bob, ann], "by last name")
    check(c.call("Contacts.GetContactList", [Short(1), Short(0)])[KEY_DATA] == [ann, bob], "by first name")
    got = c.call("Contacts.GetContact", [Short(1), ann.lower(), None])[KEY_DATA]
    check(got.get(SYNC_ID) == ann and family(got) == "Lee" and CONT_EMAIL in got and 5 not in got, "GetContact: %r" % got)

    made = c.call("Contacts.CreateContact", [Short(1), contact("Dan", "Dee", "dan@a.example"), None])
    dan = made.get(KEY_DATA)
    check(isinstance(dan, str) and len(dan) == 16, "CreateContact: %r" % made)
    expect(c.call("Contacts.CreateContact", [Short(1), contact("Dan", "Dee", "dan@a.example"), True]), 101, DUPLICATE,
           "duplicate contact found", "a duplicate is refused")
    check(len(c.call("Contacts.GetContactList", [Short(1)])[KEY_DATA]) == 3, "the duplicate was not created")
    expect(c.call("Contacts.UpdateContact", [Short(1), dan, contact("Dan", "Deer", "dan@a.example")]), 0, 0, None,
           "UpdateContact")
    check(family(c.call("Contacts.GetContact", [Short(1), dan])[KEY_DATA]) == "Deer", "the update is read back")

    summaries = c.call("Contacts.GetContactSummaries", [Short(1), None, [bob, "00000000000000FF", dan]])[KEY_DATA]
    check([s.get(SYNC_ID) for s in summaries] == [bob, dan], "summaries skip an unreadable id: %r" % summaries)
    every = c.call("Contacts.GetContactSummaries", [Short(1), {CONT_EMAIL: None}, None])[KEY_DATA]
    check(sorted(s.get(SYNC_ID) for s in every) == sorted([ann, bob, dan]), "every summary: %r" % every)

    expect(c.call("Contacts.DeleteContact", [Short(1), dan]), 0, 0, None, "DeleteContact")
    expect(c.call("Contacts.DeleteContact", [Short(1), dan]), 101, NOT_FOUND, "the specified contactId not exist",
           "a deleted contact is gone")

    # The phone's own book and its categories.
    own = ids_by_family(c, -1)
    check(list(own) == ["Marsh"], "the phone's book: %r" % own)
    category = c.call("Contacts.CreateCategory", [Short(-1), {CONT_FORMATTED: [{}, "Friends"]}])[KEY_DATA]
    check(c.call("Contacts.GetCategoryList", [Short(-1)])[KEY_DATA] == [category], "the new category is listed")
    check([s.get(SYNC_ID) for s in c.call("Contacts.GetCategorySummaries", [Short(-1), None, None])[KEY_DATA]] == [category],
          "category summaries list categories")
    expect(c.call("Contacts.DeleteCategory", [Short(-1), category]), 0, 0, None, "DeleteCategory")

    # One word: first names, last names and addresses, merged by each
    # list's sort value; two words: first and last name together.
    ids, fields = c.call("Contacts.LocalSearch", [Short(1), " ann ", None, False])[KEY_DATA]
    check(ids == [ann, bob] and fields[0].startswith("f") and fields[1] == "l",
          "one word without duplicates: %r %r" % (ids, fields))
    ids, fields = c.call("Contacts.LocalSearch", [Short(1), "ann", Short(1)])[KEY_DATA]
    check(ids.count(ann) > 1 and bob in ids and all(f.startswith(("f", "l")) for f in fields),
          "duplicates shown by default: %r %r" % (ids, fields))
    check(c.call("Contacts.LocalSearch", [Short(1), "Ann Lee"])[KEY_DATA] == [ann], "two words")
    check(c.call("Contacts.LocalSearch", [Short(1), "Ann Annan"])[KEY_DATA] == [], "two words, no such person")
    c.close()


def deferred(ports):
    """Requests answered when their task ends: reload, updates and remote searches."""
    c = Client(ports[0])
    reload = c.call("Contacts.Reload", [Short(1)])
    check(error_of(reload)[1] != 0x00010003, "Reload is answered once its task ended: %r" % (error_of(reload),))
    check(not isinstance(reload.get(KEY_DATA), dict) or SEARCH_INFO not in reload[KEY_DATA],
          "a reload is never answered as a search: %r" % reload)

    one = c.call("Contacts.RemoteSearch", [Short(1), "Ann"])
    expect(one, 0, 0, None, "RemoteSearch")
    record = one.get(KEY_DATA) or {}
    found = sorted(family(x) for x in record.get(SEARCH_CONTACTS, []))
    check(found == ["Annan", "Lee", "Marsh"] and record.get(SEARCH_INFO, {}).get(SEARCH_STATUS) == 3, "one account's search: %r" % record)
    check(all(x.get(SEARCH_ACCOUNT) == 1 for x in record.get(SEARCH_CONTACTS, [])), "results name their account")

    every = c.call("Contacts.RemoteSearchAll", ["ann"])
    expect(every, 0, 0, None, "RemoteSearchAll")
    record = every.get(KEY_DATA) or {}
    result_ids = record.get(SEARCH_ID_LIST, [])
    statuses = {s.get(SEARCH_ACCOUNT): s.get(SEARCH_STATUS) for s in record.get(SEARCH_INFO, [])}
    check(statuses.get(1) == 3 and len(result_ids) == 3, "all accounts: %r" % record)
    summaries = c.call("Contacts.GetRemoteSearchAllContactSummaries", [None, None])[KEY_DATA]
    # Sorted by the matched name part (Ann, Annan) or the address (cleo.ann...).
    check([family(s) for s in summaries] == ["Lee", "Annan", "Marsh"], "sorted results: %r" % [family(s) for s in summaries])
    check([s.get(SYNC_ID) for s in summaries] == result_ids, "summaries in the answer's order")
    check(all(SEARCH_MATCHED in s for s in summaries), "matched fields are shown")
    picked = c.call("Contacts.GetRemoteSearchAllContactSummaries", [{CONT_EMAIL: None}, [result_ids[1]]])[KEY_DATA]
    check(len(picked) == 1 and set(picked[0]) == {CONT_EMAIL, SYNC_ID, SEARCH_ACCOUNT}, "a selected summary: %r" % picked)
    expect(c.call("Contacts.GetRemoteSearchAllContactSummaries", [None, ["3", 5]]), 101, INVALID_PARAMETER,
           "id 1 is not a string", "a number in the id list")
    expect(c.call("Contacts.GetRemoteSearchAllContactSummaries", [None, ["99"]]), 101, NOT_FOUND, "id 0 not found",
           "an unknown result id")
    refined = c.call("Contacts.RefineRemoteSearchAllResults", [" Annan "])[KEY_DATA]
    check(len(refined) == 1, "refined: %r" % refined)
    check(c.call("Contacts.RefineRemoteSearchAllResults", ["zzz"])[KEY_DATA] == [], "refined to nothing")

    # Details: fetched once, then served from the cache; added to the phone's book.
    remote = base64.b64encode(b"c-bob").decode()
    first = c.call("Contacts.GetRemoteContact", [Short(1), remote, None])
    expect(first, 0, 0, None, "GetRemoteContact")
    check(family(first.get(KEY_DATA) or {}) == "Annan" and 0x102004 in (first.get(KEY_DATA) or {}),
          "the details: %r" % first.get(KEY_DATA))
    again = c.call("Contacts.GetRemoteContact", [Short(1), remote, {CONT_EMAIL: None}])[KEY_DATA]
    check(set(again) == {CONT_EMAIL, SEARCH_ACCOUNT}, "a cached contact, selected: %r" % again)
    added = c.call("Contacts.AddRemoteContact", [Short(1), remote, True])
    check(isinstance(added.get(KEY_DATA), str), "AddRemoteContact: %r" % added)
    expect(c.call("Contacts.AddRemoteContact", [Short(1), remote, True]), 101, DUPLICATE, "duplicate contact found",
           "adding the same contact again")
    expect(c.call("Contacts.GetRemoteContact", [Short(1), base64.b64encode(b"c-nobody").decode()]), 101, FAILED,
           "Contact was not found", "an unknown remote contact")
    c.close()


def held(ports):
    """Directory answers held back: searches cancelled or replaced, a failed details fetch."""
    c = Client(ports[0])
    expect(c.call("Contacts.CancelRemoteSearchAll", []), 0, 0, None, "nothing to cancel")
    c.request("Contacts.RemoteSearchAll", ["ann"], packet_id=1)
    c.request("Contacts.CancelRemoteSearchAll", [], packet_id=2)
    first, second = c.receive_response()[0], c.receive_response()[0]
    check(first.get(KEY_ID) == 2 and error_of(first)[:2] == (0, 0), "the cancel is answered first: %r" % first)
    statuses = {s.get(SEARCH_ACCOUNT): s.get(SEARCH_STATUS) for s in (second.get(KEY_DATA) or {}).get(SEARCH_INFO, [])}
    check(second.get(KEY_ID) == 1 and error_of(second)[:2] == (0, CANCELED) and statuses == {1: 4},
          "the cancelled search answers as cancelled with what it has: %r" % second)
    check((second.get(KEY_DATA) or {}).get(SEARCH_ID_LIST) == [], "nothing gathered")

    c.request("Contacts.RemoteSearchAll", ["ann"], packet_id=3)
    c.request("Contacts.RemoteSearchAll", ["bob"], packet_id=4)
    replaced = c.receive_response()[0]
    check(replaced.get(KEY_ID) == 3 and error_of(replaced)[:2] == (0, CANCELED) and SEARCH_INFO in (replaced.get(KEY_DATA) or {}),
          "a replaced search answers as cancelled: %r" % replaced)
    c.request("Contacts.CancelRemoteSearchAll", [], packet_id=5)
    answers = {r.get(KEY_ID): error_of(r)[:2] for r in (c.receive_response()[0], c.receive_response()[0])}
    check(answers == {5: (0, 0), 4: (0, CANCELED)}, "the newer search is cancelled too: %r" % answers)
    check(c.call("Contacts.GetRemoteSearchAllContactSummaries", [None, None])[KEY_DATA] == [],
          "a cancelled search keeps its (empty) results")

    # The details request cannot be delivered: its error is the answer.
    failed = c.call("Contacts.GetRemoteContact", [Short(1), base64.b64encode(b"c-ann").decode(), None])
    check(error_of(failed)[0] == 104 and failed.get(KEY_DATA) is None, "a failed fetch: %r" % (error_of(failed),))
    c.close()


def busy(ports):
    """A received package waits and a send/receive runs: reload and updates are refused."""
    c = Client(ports[1], True)
    expect(c.call("Contacts.Reload", [Short(1)]), 100, 0xC0030006,
           "can't process reload because an inbound sync packet is currently pending", "reload while a package waits")
    expect(c.call("Contacts.GetUpdates", [Short(1)]), 101, FAILED, "GetUpdates already in progress so ignoring new request",
           "updates while one runs")
    c.close()


def evict(ports):
    """Six fetched contacts push the first out of the cache."""
    c = Client(ports[0])
    for person in (b"c-ann", b"c-bob", b"c-cleo", b"c-dan", b"c-eve", b"c-fay", b"c-fay", b"c-ann"):
        expect(c.call("Contacts.GetRemoteContact", [Short(1), base64.b64encode(person).decode()]), 0, 0, None,
               "fetch %r" % person)
    c.close()


def main():
    name, ports = sys.argv[1], [int(p) for p in sys.argv[2:4]]
    globals()[name](ports)
    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
