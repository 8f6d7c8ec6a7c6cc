#!/usr/bin/python3
"""Writes the relay emulator's content of the demo with a large inbox:
the demo's own content (testing/fixtures/jexclientengine/demo) whose mail
push is COUNT mails (2,400 by default) in packages of 100, each a short
mail from one of a few senders a minute apart.

large_inbox_content.py OUT [COUNT]
"""

import json
import os
import sys

TREE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
DEMO = os.path.join(TREE, "testing", "fixtures", "jexclientengine", "demo", "relay-content.json")
MAIL = 256
SUBJECT, BODY, DELIVERED, UNREAD, FROM, ADDRESS, NAME, SIZE = (1054721, 1054722, 1054723, 1054724, 1054725, 1054740,
                                                              1054741, 1054761)
SENDERS = (("Ann Lee", "ann.lee@demo.example"), ("Bob Stone", "bob.stone@demo.example"),
           ("Cy Park", "cy.park@demo.example"))
FIRST_ID, PER_PACKAGE = 0x1000, 100
NEWEST = 1798446600000


def mail(n):
    name, address = SENDERS[n % len(SENDERS)]
    body = "Mail number %d of the large inbox." % (n + 1)
    return {"id": FIRST_ID + n, "parent": 1, "op": 1, "lc": 0, "rc": 1,
            "data": {str(SUBJECT): "Inbox mail %d" % (n + 1), str(BODY): body,
                     str(DELIVERED): ["datetime", NEWEST - n * 60000], str(UNREAD): ["bool", n % 2 == 0],
                     str(FROM): ["intmap", [[ADDRESS, address], [NAME, name]]], str(SIZE): len(body)}}


def main():
    out, count = sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 2400
    with open(DEMO) as f:
        content = json.load(f)
    packages = []
    for first in range(0, count, PER_PACKAGE):
        items = [mail(n) for n in range(first, min(first + PER_PACKAGE, count))]
        last = first + len(items) >= count
        packages.append({"type": 2, "changes": count, "flags": 2 if last else 0, "items": items})
    content["sync"]["push"][str(MAIL)] = packages
    part = "%s.%d.part" % (out, os.getpid())
    with open(part, "w") as f:
        json.dump(content, f)
    os.replace(part, out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
