#!/usr/bin/python3
"""Writes the relay emulator's content of the demo with a large inbox:
the demo's own content (testing/fixtures/jexclientengine/demo) whose mail
push is MAILS mails (2,400 by default; 0 keeps the demo's three) in
packages of PER_PACKAGE (100 by default), each a short mail from one of a
few senders a minute apart, whose contacts push is CONTACTS contacts (0,
the default, keeps the demo's three) in packages of the same size, each
with a family name and an address of its own (its first name one of a
few), and whose calendar push is APPOINTMENTS appointments (0 keeps the
demo's two), each half an hour, an hour apart, in a room of its own.

With --alike the items are also alike as a server's may be: every tenth
contact has the names of the one before it (its address its own) and
every tenth after the fifth only a formatted name; every tenth
appointment has the summary and times of the one before it and every
other one a global id. Each item still has a text of its own: a
contact's address, an appointment's room, a mail's subject.

large_inbox_content.py OUT [MAILS [PER_PACKAGE [CONTACTS [APPOINTMENTS]]]] [--alike]
"""

import json
import os
import sys

TREE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
DEMO = os.path.join(TREE, "testing", "fixtures", "jexclientengine", "demo", "relay-content.json")
MAIL, CALENDAR, CONTACTS = 256, 257, 258
SUBJECT, BODY, DELIVERED, UNREAD, FROM, ADDRESS, NAME, SIZE = (1054721, 1054722, 1054723, 1054724, 1054725, 1054740,
                                                              1054741, 1054761)
CONTACT_FORMATTED_NAME, CONTACT_NAME, CONTACT_EMAIL, FAMILY, GIVEN = 0, 1, 5, 0, 1
SUMMARY, LOCATION, START, END, GLOBAL_ID = 1055745, 1055748, 1055749, 1055773, 1055763
SENDERS = (("Ann Lee", "ann.lee@demo.example"), ("Bob Stone", "bob.stone@demo.example"),
           ("Cy Park", "cy.park@demo.example"))
GIVEN_NAMES = ("Ann", "Bob", "Cy", "Dee", "Eve", "Finn", "Gus", "Hal")
FIRST_MAIL_ID, FIRST_CONTACT_ID, FIRST_APPOINTMENT_ID = 0x1000, 0x8000, 0xC000
NEWEST = 1798446600000
FIRST_START = 1798534800000


def mail(n, alike=False):
    name, address = SENDERS[n % len(SENDERS)]
    body = "Mail number %d of the large inbox." % (n + 1)
    return {"id": FIRST_MAIL_ID + n, "parent": 1, "op": 1, "lc": 0, "rc": 1,
            "data": {str(SUBJECT): "Inbox mail %d" % (n + 1), str(BODY): body,
                     str(DELIVERED): ["datetime", NEWEST - n * 60000], str(UNREAD): ["bool", n % 2 == 0],
                     str(FROM): ["intmap", [[ADDRESS, address], [NAME, name]]], str(SIZE): len(body)}}


def contact_address(n):
    return "contact%04d@demo.example" % (n + 1)


def contact(n, alike=False):
    named = n - 1 if alike and n % 10 == 9 else n
    family, given = "Contact%04d" % (named + 1), GIVEN_NAMES[named % len(GIVEN_NAMES)]
    if alike and n % 10 == 5:
        name = {str(CONTACT_FORMATTED_NAME): ["list", [["intmap", []], "%s %s" % (given, family)]]}
    else:
        name = {str(CONTACT_NAME): ["list", [["intmap", []], ["intmap", [[FAMILY, family], [GIVEN, given]]]]]}
    return {"id": FIRST_CONTACT_ID + n, "parent": 0, "op": 1, "lc": 0, "rc": 1,
            "data": dict(name, **{str(CONTACT_EMAIL): ["list", [["intmap", []], contact_address(n)]]})}


def appointment_room(n):
    return "Room %d" % (n + 1)


def appointment(n, alike=False):
    timed = n - 1 if alike and n % 10 == 9 else n
    start = FIRST_START + timed * 3600000
    data = {str(SUMMARY): "Appointment %d" % (timed + 1), str(LOCATION): appointment_room(n),
            str(START): ["datetime", start], str(END): ["datetime", start + 1800000]}
    if alike and n % 2 == 0:
        data[str(GLOBAL_ID)] = ["blob", "appointment-%d@demo.example" % (n + 1)]
    return {"id": FIRST_APPOINTMENT_ID + n, "parent": 0, "op": 1, "lc": 0, "rc": 1, "data": data}


def packages(make, count, per_package, alike=False):
    """The push of count items in packages of per_package, the last marked
    as the end of the data."""
    out = []
    for first in range(0, count, per_package):
        items = [make(n, alike) for n in range(first, min(first + per_package, count))]
        last = first + len(items) >= count
        out.append({"type": 2, "changes": count, "flags": 2 if last else 0, "items": items})
    return out


def main():
    alike = "--alike" in sys.argv
    args = [a for a in sys.argv[1:] if a != "--alike"]
    out = args[0]
    mails, per_package, contacts, appointments = [int(a) for a in args[1:5]] + [2400, 100, 0, 0][len(args[1:5]):]
    with open(DEMO) as f:
        content = json.load(f)
    if mails:
        content["sync"]["push"][str(MAIL)] = packages(mail, mails, per_package, alike)
    if contacts:
        content["sync"]["push"][str(CONTACTS)] = packages(contact, contacts, per_package, alike)
    if appointments:
        content["sync"]["push"][str(CALENDAR)] = packages(appointment, appointments, per_package, alike)
    part = "%s.%d.part" % (out, os.getpid())
    with open(part, "w") as f:
        json.dump(content, f)
    os.replace(part, out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
