#!/usr/bin/python3
"""Writes the relay emulator's content of the demo with a large inbox:
the demo's own content (testing/fixtures/jexclientengine/demo) whose mail
push is MAILS mails (2,400 by default; 0 keeps the demo's three) in
packages of PER_PACKAGE (100 by default), each a short mail from one of a
few senders a minute apart, and whose contacts push is CONTACTS contacts
(0, the default, keeps the demo's three) in packages of the same size,
each with a family name and an address of its own (its first name one of
a few).

large_inbox_content.py OUT [MAILS [PER_PACKAGE [CONTACTS]]]
"""

import json
import os
import sys

TREE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
DEMO = os.path.join(TREE, "testing", "fixtures", "jexclientengine", "demo", "relay-content.json")
MAIL, CONTACTS = 256, 258
SUBJECT, BODY, DELIVERED, UNREAD, FROM, ADDRESS, NAME, SIZE = (1054721, 1054722, 1054723, 1054724, 1054725, 1054740,
                                                              1054741, 1054761)
CONTACT_NAME, CONTACT_EMAIL, FAMILY, GIVEN = 1, 5, 0, 1
SENDERS = (("Ann Lee", "ann.lee@demo.example"), ("Bob Stone", "bob.stone@demo.example"),
           ("Cy Park", "cy.park@demo.example"))
GIVEN_NAMES = ("Ann", "Bob", "Cy", "Dee", "Eve", "Finn", "Gus", "Hal")
FIRST_MAIL_ID, FIRST_CONTACT_ID = 0x1000, 0x8000
NEWEST = 1798446600000


def mail(n):
    name, address = SENDERS[n % len(SENDERS)]
    body = "Mail number %d of the large inbox." % (n + 1)
    return {"id": FIRST_MAIL_ID + n, "parent": 1, "op": 1, "lc": 0, "rc": 1,
            "data": {str(SUBJECT): "Inbox mail %d" % (n + 1), str(BODY): body,
                     str(DELIVERED): ["datetime", NEWEST - n * 60000], str(UNREAD): ["bool", n % 2 == 0],
                     str(FROM): ["intmap", [[ADDRESS, address], [NAME, name]]], str(SIZE): len(body)}}


def contact(n):
    family, given = "Contact%04d" % (n + 1), GIVEN_NAMES[n % len(GIVEN_NAMES)]
    return {"id": FIRST_CONTACT_ID + n, "parent": 0, "op": 1, "lc": 0, "rc": 1,
            "data": {str(CONTACT_NAME): ["list", [["intmap", []], ["intmap", [[FAMILY, family], [GIVEN, given]]]]],
                     str(CONTACT_EMAIL): ["list", [["intmap", []], "%s@demo.example" % family.lower()]]}}


def packages(make, count, per_package):
    """The push of count items in packages of per_package, the last marked
    as the end of the data."""
    out = []
    for first in range(0, count, per_package):
        items = [make(n) for n in range(first, min(first + per_package, count))]
        last = first + len(items) >= count
        out.append({"type": 2, "changes": count, "flags": 2 if last else 0, "items": items})
    return out


def main():
    out = sys.argv[1]
    mails, per_package, contacts = [int(a) for a in sys.argv[2:5]] + [2400, 100, 0][len(sys.argv[2:5]):]
    with open(DEMO) as f:
        content = json.load(f)
    if mails:
        content["sync"]["push"][str(MAIL)] = packages(mail, mails, per_package)
    if contacts:
        content["sync"]["push"][str(CONTACTS)] = packages(contact, contacts, per_package)
    part = "%s.%d.part" % (out, os.getpid())
    with open(part, "w") as f:
        json.dump(content, f)
    os.replace(part, out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
