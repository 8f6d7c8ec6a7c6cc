#!/usr/bin/python3
"""The sync engine's demo from the command line, over the IPC client
(ipc_client.py) on the engine's XML port (4006 unless --port says another).

  syncengine_demo.py provision            add the demo account on the demo
                                          relay, enable mail, calendar,
                                          contacts and IM and fetch their data
  syncengine_demo.py status               the accounts and the engine's state
  syncengine_demo.py folders              the mail folders of the account
  syncengine_demo.py mails [FOLDER]       the mails of a folder (the Inbox)
  syncengine_demo.py read FOLDER MAIL     one mail (ids as "mails" lists them)
  syncengine_demo.py contacts TEXT        contacts whose names or addresses
                                          match the text
  syncengine_demo.py appointments         the calendar's appointments
  syncengine_demo.py im TO TEXT           goes online and sends an IM
  syncengine_demo.py add-account USER PASSWORD [--noc N] [--host H]
                                          another account behind the relay
  syncengine_demo.py call COMMAND JSON    any request (ipc_client.py's form)

--account N names the account (1, the first). Answers are printed as the
IPC client shows them.
"""

import argparse
import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ipc_client import KEY_DATA, KEY_RESULT, Client, Error, Short, from_json  # noqa: E402

GROUP = 1026 * 1024
SCOPE, EMAIL, NOC, HOST, PASSWORD, USERNAME, CONNECTOR, BRAND, NICKNAME = (
    GROUP + k for k in (10, 12, 16, 17, 15, 20, 38, 49, 74))
INBOX = "0000000000000001"
GATEWAY_STATUS = 0x107412
# The demo relay's account endpoint (the emulator's NOC 15, host 0x777).
DEMO_NOC, DEMO_HOST = 15, 0x777
SERVICES = (256, 257, 258, 283)


# Names of the record keys the demo prints.
NAMES = {0x101801: "subject", 0x101802: "body", 0x101803: "delivered", 0x101804: "unread", 0x101805: "from",
         0x101814: "address", 0x101815: "name", 0x101829: "size", 0x101C01: "summary", 0x101C04: "location",
         0x101C05: "start", 0x101C1D: "end", 0x100C01: "id", 0: "formatted name", 1: "name", 5: "e-mail"}


def show(value, indent=""):
    """A readable text of an answer: records one key a line, lists one
    entry a line."""
    if isinstance(value, dict):
        return "\n".join("%s%s: %s" % (indent, NAMES.get(k, hex(k) if isinstance(k, int) else k),
                                       show(v, indent + "  ").lstrip() if isinstance(v, (dict, list)) and v else repr(v))
                         for k, v in value.items())
    if isinstance(value, list):
        return "\n".join(("%s-\n%s" % (indent, show(v, indent + "  "))) if isinstance(v, (dict, list)) and v
                         else "%s- %r" % (indent, v) for v in value) or indent + "(none)"
    return indent + repr(value)


class Demo:
    def __init__(self, port, account, timeout):
        self.client = Client(port, xml=True, timeout=timeout)
        self.account = Short(account)

    def call(self, command, args):
        response = self.client.call(command, args)
        error = response.get(KEY_RESULT)
        if isinstance(error, Error) and (error.code or error.result & 0xC0000000):
            raise SystemExit("%s failed: %r" % (command, error))
        return response.get(KEY_DATA)

    def add_account(self, user, password, noc=DEMO_NOC, host=DEMO_HOST, brand="demo"):
        # The address (which owns the account's address book) is made up
        # from the user name when it has none.
        email = user if "@" in user else user + "@demo.example"
        record = {SCOPE: Short(5), EMAIL: email, NOC: noc, HOST: host, USERNAME: user, PASSWORD: password,
                  CONNECTOR: "demo", BRAND: brand, NICKNAME: user}
        return self.call("Provision.AddAccount", [record, True])


def wait_for_engine(port, deadline):
    end = time.monotonic() + deadline
    while True:
        try:
            return Client(port, xml=True, timeout=5.0).close()
        except OSError:
            if time.monotonic() > end:
                raise SystemExit("the engine does not answer on port %d" % port)
            time.sleep(0.2)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--port", type=int, default=4006)
    ap.add_argument("--account", type=int, default=1)
    ap.add_argument("--timeout", type=float, default=60.0)
    ap.add_argument("command")
    ap.add_argument("args", nargs="*")
    ap.add_argument("--noc", type=int, default=DEMO_NOC)
    ap.add_argument("--host", type=lambda v: int(v, 0), default=DEMO_HOST)
    o = ap.parse_args()
    if o.command == "provision":
        wait_for_engine(o.port, o.timeout)
    demo = Demo(o.port, o.account, o.timeout)
    a, args = demo.account, o.args
    if o.command == "provision":
        known = demo.call("Application.GetAccounts", [None, None]) or []
        if not known:
            account = demo.add_account("demo", "demo")
            print("demo account %s registered and logged in" % account)
            a = Short(account)
        for service in SERVICES:
            demo.call("Provision.ActivateService", [a, Short(service)])
        # The services come up once the relay granted them; then their data.
        time.sleep(1.0)
        demo.call("Application.UpdateAllData", [None])
        print("services %s enabled, data requested" % ", ".join(str(s) for s in SERVICES))
    elif o.command == "status":
        print(show(demo.call("Application.GetAccounts", [True, None])))
        print(show(demo.call("Application.GetAppStatus", [])))
    elif o.command == "folders":
        print(show(demo.call("Mail.GetFolderList", [a])))
    elif o.command == "mails":
        print(show(demo.call("Mail.GetMessageSummaries", [a, args[0] if args else INBOX])))
    elif o.command == "read" and len(args) == 2:
        print(show(demo.call("Mail.GetMessage", [a, args[0], args[1]])))
    elif o.command == "contacts" and args:
        found = demo.call("Contacts.LocalSearch", [a, " ".join(args), None, False]) or [[], []]
        for contact in dict.fromkeys(found[0] if found else []):
            print(show(demo.call("Contacts.GetContact", [a, contact, None])))
    elif o.command == "appointments":
        ids = demo.call("Calendar.GetAppointmentList", [a]) or []
        print(show(demo.call("Calendar.GetAppointmentSummaries", [a, ids, None])) if ids else "no appointments")
    elif o.command == "im" and len(args) >= 2:
        demo.call("IM.SetOperationMode", [a, Short(2)])
        # The gateway reports itself online shortly after.
        for _ in range(40):
            status = demo.call("IM.GetGatewayStatus", [a])
            if isinstance(status, dict) and status.get(GATEWAY_STATUS) == 1:
                break
            time.sleep(0.25)
        print(show(demo.call("IM.Send", [a, args[0], " ".join(args[1:])])))
    elif o.command == "add-account" and len(args) == 2:
        print("account %s added" % demo.add_account(args[0], args[1], o.noc, o.host))
    elif o.command == "call" and args:
        print(show(demo.call(args[0], from_json(json.loads(args[1] if len(args) > 1 else "[]")))))
    else:
        ap.error("unknown command or missing arguments: %s" % " ".join([o.command] + args))
    return 0


if __name__ == "__main__":
    sys.exit(main())
