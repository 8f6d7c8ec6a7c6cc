#!/usr/bin/python3
"""A scripted IPC session against the live demo: the contacts of the first
sync are not sent back to the relay and are tagged with the account, and a
contact created, changed and deleted through the engine's contacts API
reaches the relay as an add, an update and a delete of one item, each taken
once (one the relay took and never answered comes again under its id),
tagged with the account while it lives (the address book's metadata file read with
store_reader.py). Contacts whose names and addresses hold accented letters,
made over IPC, are found by the local search typed in any case, and a search
of first and last name finds them too. Each step prints one line; the
session exits 1 at the first failure.

syncengine_contacts_session.py ROOT XML_PORT
"""

import glob
import json
import os
import subprocess
import sys

import syncengine_demo_session as session

demo = session.demo
Short = session.Short
CONT_NAME, CONT_EMAIL = 0x102028, 0x102005
CONTACTS = 258
# The three contacts of the relay's first push (relay-content.json), by
# sync id and by address.
SERVER_ITEMS = ("201", "202", "203")
SERVER_ADDRESSES = ("ann.lee@demo.example", "bob.stone@demo.example", "cy.park@demo.example")
STORE_READER = os.path.join(session.TREE, "syncengine", "client", "tests", "store_reader.py")


def contact(given, family, email):
    return {CONT_NAME: [{}, {0: family, 1: given}], CONT_EMAIL: [{0: ["WORK"]}, email]}


def sent_items(root):
    """(sync id, update type, item text) of every contacts item the relay
    took from the device, in order."""
    return [i[1:] for i in session.relay_items(root, CONTACTS)]


def tagged_accounts(root, account=1):
    """The account tags of the metadata file of the account's address book
    (in the account's data folder), by native id."""
    files = glob.glob(os.path.join(root, "Home", "data", "a%d" % account, "ab_meta.bin"))
    if not files:
        return {}
    done = subprocess.run(["/usr/bin/python3", STORE_READER, files[0]], capture_output=True, text=True)
    if done.returncode != 0:
        raise SystemExit("FAILED: the address book metadata does not read: %s" % done.stdout + done.stderr)
    return json.loads(done.stdout)


# Contacts with accented capitals and the texts that must find each, in
# any case: names and addresses, one word, and first and last name; a mark
# written as a combining character where the other side has the composed
# letter (Ada's name is stored so), and full case folding ("STRASSE").
ACCENTED = (
    (("Åsa", "Berg", "asa.berg@demo.example"),
     ("Åsa", "åsa", "ÅSA", "A\u030asa", "berg", "asa.b", "Åsa Berg", "åsa BERG")),
    (("Örn", "Ångström", "örn.ångström@demo.example"),
     ("Örn", "örn", "ÖRN", "O\u0308rn", "Ångström", "ÅNGSTRÖM", "ångström", "ÖRN.Å", "Örn Ångström")),
    (("Zoë", "Kim", "ZOË@demo.example"), ("ZOË", "Zoë", "zoë", "kim", "zoë@", "ZOË KIM")),
    (("A\u030ada", "Straße", "ada.straße@demo.example"),
     ("Åda", "åda", "A\u030ada", "STRASSE", "straße", "ada.strasse@", "Åda STRASSE")),
)


def search(s, text):
    """The contact ids the local search answers for the text (one word:
    ids and matched fields; two words: the ids alone)."""
    found = s.call("Contacts.LocalSearch", [s.account, text, None, False]) or []
    return found[0] if " " not in text and found else found


def accented_contacts_are_found(s):
    for (given, family, email), texts in ACCENTED:
        made = s.call("Contacts.CreateContact", [s.account, contact(given, family, email), None])
        missed = [text for text in texts if made not in search(s, text)]
        if missed:
            raise SystemExit("FAILED: %s %s <%s> is not found by %s" % (given, family, email,
                                                                       ", ".join(repr(t) for t in missed)))
    session.step("contacts with accented capitals are found by their names and addresses in any case, "
                 "their marks written either way")


def terminal_is_not_filled(root):
    """The demo's terminal (what run_demo_session.sh kept of it) after all
    these contact reads: no line, its time left out, comes more than three
    times."""
    try:
        with open(os.path.join(root, "demo.log"), errors="replace") as f:
            lines = [line.split("] ", 1)[-1].strip() for line in f if line.strip()]
    except OSError:
        return
    repeated = sorted({line for line in lines if lines.count(line) > 3})
    if repeated:
        raise SystemExit("FAILED: the terminal repeats %r" % repeated)
    session.step("the terminal holds %d lines, none repeated more than three times" % len(lines))


def main():
    root, port = sys.argv[1], int(sys.argv[2])
    demo.wait_for_engine(port, session.DEADLINE)
    s = demo.Demo(port, 1, session.DEADLINE)
    a = s.account
    session.wait_for("the first contacts sync", lambda: any(
        e.startswith("sync-results %d " % CONTACTS) for e in session.relay_events(root)))
    # The contacts reset that the new server store started releases the
    # held server updates (contacts setting 4) when it ends.
    released = "settings-request adv= states= values=%d:0:4/0" % CONTACTS
    session.wait_for("the end of the contacts reset", lambda: released in session.relay_events(root))
    echoed = [i for i in sent_items(root) if i[0] in SERVER_ITEMS]
    if echoed:
        raise SystemExit("FAILED: the relay's own contacts were sent back: %r" % echoed)
    session.step("the first sync's contacts were not sent back")
    # Every contact the sync wrote for the account carries its tag.
    tags = tagged_accounts(root, a).get("s:tag_map", {})
    for address in SERVER_ADDRESSES:
        found = (s.call("Contacts.LocalSearch", [a, address, None, False]) or [[]])[0]
        if not found:
            raise SystemExit("FAILED: the server's contact %s is not in the address book" % address)
        untagged = [c for c in found if tags.get("l:%d" % int(c, 16)) != {"blob": "%02x" % a}]
        if untagged:
            raise SystemExit("FAILED: the server's contact %s is not tagged with the account: %r" % (address, tags))
    session.step("the first sync's contacts are tagged with the account")

    made = s.call("Contacts.CreateContact", [a, contact("Cleo", "Marsh", "cleo@demo.example"), None])
    before = len(sent_items(root))
    added = session.wait_for("the add at the relay", lambda: [i for i in sent_items(root)[before:] if i[1] == 1])
    item = added[0][0]
    session.step("CreateContact reached the relay as an add (item %s: %s)" % (item, added[0][2]))
    # The API's id is the native id in hexadecimal; its tag lists account 1.
    tags = tagged_accounts(root, a).get("s:tag_map", {})
    if tags.get("l:%d" % int(made, 16)) != {"blob": "%02x" % a}:
        raise SystemExit("FAILED: the new contact %s is not tagged with the account: %r" % (made, tags))

    s.call("Contacts.UpdateContact", [a, made, contact("Cleo", "Marshall", "cleo@demo.example")])
    session.wait_for("the update at the relay", lambda: any(i[0] == item and i[1] == 2 for i in sent_items(root)))
    session.step("UpdateContact reached the relay as an update of item %s" % item)

    s.call("Contacts.DeleteContact", [a, made])
    session.wait_for("the delete at the relay", lambda: any(i[0] == item and i[1] == 3 for i in sent_items(root)))
    session.step("DeleteContact reached the relay as a delete of item %s" % item)
    if [i for i in sent_items(root) if i[0] in SERVER_ITEMS]:
        raise SystemExit("FAILED: the relay's own contacts were sent back later")
    # The relay keeps one item per id: each change is taken once, a change
    # sent again because its answer never came included.
    kinds = [i[1] for i in sent_items(root) if i[0] == item]
    if kinds != [1, 2, 3]:
        raise SystemExit("FAILED: the relay took item %s's changes as %r, not an add, an update and a delete" %
                         (item, kinds))
    unanswered = [e for e in session.relay_events(root) if e.startswith("sync-unanswered %d " % CONTACTS)]
    if unanswered:
        session.wait_for("the unanswered change sent again", lambda: any(
            e.startswith("sync-repeated %d " % CONTACTS) for e in session.relay_events(root)))
        session.step("the change whose answer the relay never sent came again under its id and was taken once")
    accented_contacts_are_found(s)
    terminal_is_not_filled(root)
    print("session passed", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
