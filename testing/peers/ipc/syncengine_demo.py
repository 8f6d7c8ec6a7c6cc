#!/usr/bin/python3
"""The sync engine's demo from the command line, over the IPC client
(ipc_client.py) on the engine's XML port: --port, else the one of
QEL_SYNC_IPC_PORTS ("binary xml observer", as tools/syncengine-demo takes
it; "0 0 0" names none), else the one of the engine of the host root
(--root, by default ${QEL_HOME:-~/.qel}/syncengine): the port it took (it
writes them to Home/jexports.ini once it listens), none while the root's
demo is starting and has not written them (the client waits for them,
never taking the defaults then), else the one its Home/jexdebug.ini asks
for, else 4006. An engine reached there that runs in another host root
(another demo's, on the defaults) is not taken: the client says so and
waits for the root's own.

  syncengine_demo.py provision [--relay HOST:PORT]
                                          add the demo account on the demo
                                          relay (once: a later start finds it),
                                          enable mail, calendar, contacts and
                                          IM and fetch their data; --relay
                                          gives the engine the relay's address
                                          (the demo relay's port may change)
                                          QEL_SYNC_DEMO_WINDOW ("HH:MM-HH:MM",
                                          or "night": one minute twelve hours
                                          from now) sets the phone's push
                                          window, every day, before the
                                          account is added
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
  syncengine_demo.py call COMMAND JSON    any request (ipc_client.py's form;
                                          record keys as numbers or by their
                                          names in the engine's key-name
                                          table, "cont_name" say: a name the
                                          table lacks is refused, with its
                                          name, and nothing is sent)

--account N names the account; without it the commands go to the demo's
account (the one of user "demo"), whatever id the engine gave it (1 on a
first start that ran whole; an account whose adding a kill cut is removed
at the next start, and its id is not given again), else to account 1.
Answers are printed as the IPC client shows them.

Every command first waits for the engine to listen (at most --timeout
seconds, 60). On a demo's first start (ROOT/demo/first-sync, written by
tools/syncengine-demo and "provision", says "running") the commands that
read or send for an account (folders, mails, read, contacts, appointments,
im) and add-account wait until the demo's own account is added and its
first sync has ended (at most 1800 s: the relay's registration and login,
then each service's updates), so that a block of them pasted at once finds
the data; they end at once when that first sync failed. Then the account
must be there with the service the command reads. Past 3 s of waiting the
client says what it waits for and for how long at most.
"""

import argparse
import configparser
import json
import os
import re
import socket
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ipc_client import KEY_DATA, KEY_RESULT, Client, Closed, Error, Short, from_json  # noqa: E402

GROUP = 1026 * 1024
SCOPE, EMAIL, NOC, HOST, PASSWORD, USERNAME, CONNECTOR, BRAND, NICKNAME = (
    GROUP + k for k in (10, 12, 16, 17, 15, 20, 38, 49, 74))
INBOX = "0000000000000001"
GATEWAY_STATUS = 0x107412
# The demo relay's account endpoint (the emulator's NOC 15, host 0x777).
DEMO_NOC, DEMO_HOST = 15, 0x777
DEMO_USER = "demo"
SERVICES = (256, 257, 258, 283)


# Record keys, as the engine's key-name table names them.
SYNC_ID, FOLDER_NAME = 0x100C01, 0x100C1A
SUBJECT, BODY, DELIVERED, UNREAD, FROM, TO, CC, SIZE = (0x101801, 0x101802, 0x101803, 0x101804, 0x101805,
                                                        0x101806, 0x101807, 0x101829)
ADDRESS, DISPLAY_NAME = 0x101814, 0x101815
SUMMARY, LOCATION, START, END, ALL_DAY, RECURRING, REMINDER, DESCRIPTION = (0x101C01, 0x101C04, 0x101C05, 0x101C1D,
                                                                           0x101C0D, 0x101C1C, 0x101C0C, 0x101C02)
CONT_NAME, CONT_ORG, CONT_TITLE = 0x102028, 0x102007, 0x102006
ACCOUNT_FIELDS = ((0x10281B, "account"), (0x10280C, "name"), (0x102803, "e-mail"), (0x102824, "status"),
                  (0x102827, "endpoint"))
# An account's counts are of its own kind (by scope): voicemail accounts
# count voicemails, IM accounts unread IMs (no total), the others the mails
# of their inbox.
ACCOUNT_SCOPE, UNREAD_COUNT, TOTAL_COUNT = 0x10280B, 0x10282D, 0x10282E
COUNT_LABELS = {4: ("unread voicemails", "voicemails"), 5: ("unread IMs", None)}
INBOX_COUNT_LABELS = ("unread mails in the inbox", "mails in the inbox")
ACCOUNT_STATUS = {1: "new", 2: "registered", 3: "active", 4: "needs to log in again", 5: "being removed",
                  6: "subscription expired", 7: "local"}
ENDPOINT_STATUS = {0: "none", 1: "up", 2: "down"}
DISK_FULL, APP_STATUS_STORAGE_FULL = 0xC0080005, 15
APP_STATUS = {1: "paused (relay maintenance)", 2: "paused (refused by the relay)", 3: "paused",
              4: "downloading an upgrade", 5: "upgrade downloaded", 6: "forced upgrade available",
              7: "upgrade available", 9: "disconnecting", 10: "disconnected", 11: "bringing up the network",
              12: "connecting", 13: "registering with the relay", 14: "connected", 15: "paused (storage full)"}
APP_FLAGS = ((0x102834, "inside the push window"), (0x102835, "off for low battery"), (0x102836, "off while roaming"),
             (0x102837, "off while idle"))
# The contact's value lists, in the order shown: key, label.
CONTACT_LISTS = ((0x102004, "phone"), (0x102005, "e-mail"), (0x102027, "IM"), (0x102009, "web"),
                 (0x102010, "address"), (0x102003, "nickname"), (0x10200E, "birthday"), (0x10200F, "anniversary"),
                 (0x10200D, "note"))
NAME_PARTS = (3, 1, 2, 0, 4)            # prefix, given, middle, family, suffix


def local_time(value, with_time=True):
    """A date of the engine (milliseconds, UTC) in the local zone."""
    if not isinstance(value, int) or isinstance(value, bool):
        return ""
    return time.strftime("%a %d %b %Y, %H:%M" if with_time else "%a %d %b %Y", time.localtime(value / 1000))


def text(value):
    return value.strip() if isinstance(value, str) else ""


def person(record):
    """"Name <address>" of a mail address record."""
    if not isinstance(record, dict):
        return text(record)
    name, address = text(record.get(DISPLAY_NAME)), text(record.get(ADDRESS))
    return "%s <%s>" % (name, address) if name and address else name or address


def people(value):
    return ", ".join(filter(None, (person(v) for v in (value if isinstance(value, list) else [value]))))


def entries(value_list):
    """(types, value) of a contact's value list ([parameters, value, ...]),
    the empty values left out."""
    items = value_list if isinstance(value_list, list) else []
    out = []
    for i in range(0, len(items) - 1, 2):
        params, value = items[i], items[i + 1]
        types = params.get(0) if isinstance(params, dict) else None
        types = [t.lower() for t in types if isinstance(t, str)] if isinstance(types, list) else []
        if isinstance(value, dict):
            shown = ", ".join(filter(None, (text(value.get(k)) for k in sorted(value))))
        elif isinstance(value, int) and not isinstance(value, bool):
            shown = local_time(value, False)
        else:
            shown = text(value)
        if shown:
            out.append((types, shown))
    return out


def contact_name(record):
    """The contact's structured name, its parts in reading order."""
    items = record.get(CONT_NAME) if isinstance(record.get(CONT_NAME), list) else []
    for name in items[1::2]:
        if isinstance(name, dict):
            return " ".join(filter(None, (text(name.get(k)) for k in NAME_PARTS)))
    return ""


def found_contacts(answer):
    """The contact ids of a local search's answer: a text of one word is
    answered with the ids and the fields each matched (two lists), one of
    two words (first and last name) with the ids alone."""
    if not answer:
        return []
    if all(isinstance(entry, list) for entry in answer):
        return answer[0]
    return [entry for entry in answer if isinstance(entry, str)]


def contact_lines(record):
    lines = [contact_name(record) or "(no name)"]
    org = entries(record.get(CONT_ORG)) + entries(record.get(CONT_TITLE))
    if org:
        lines.append("  organisation: %s" % "; ".join(v for _, v in org))
    for key, label in CONTACT_LISTS:
        for types, value in entries(record.get(key)):
            lines.append("  %s%s: %s" % (label, " (%s)" % ", ".join(types) if types else "", value))
    return lines


def mail_lines(summary):
    flag = "unread" if summary.get(UNREAD) else "read  "
    return "%s  %s  %-22s  %s  %s" % (summary.get(SYNC_ID, ""), flag, local_time(summary.get(DELIVERED)),
                                      person(summary.get(FROM)), text(summary.get(SUBJECT)))


def message_lines(mail):
    rows = [("From", person(mail.get(FROM))), ("To", people(mail.get(TO))), ("Cc", people(mail.get(CC))),
            ("Date", local_time(mail.get(DELIVERED))), ("Subject", text(mail.get(SUBJECT))),
            ("Status", "unread" if mail.get(UNREAD) else "read"),
            ("Size", "%d bytes" % mail[SIZE] if isinstance(mail.get(SIZE), int) else "")]
    lines = ["%-8s %s" % (label + ":", value) for label, value in rows if value]
    return lines + [""] + (mail.get(BODY) or "").splitlines()


def appointment_lines(record):
    all_day = bool(record.get(ALL_DAY))
    start, end = record.get(START), record.get(END)
    when = local_time(start, not all_day)
    if not all_day and isinstance(end, int):
        same_day = time.localtime(start / 1000)[:3] == time.localtime(end / 1000)[:3]
        when += "-" + (time.strftime("%H:%M", time.localtime(end / 1000)) if same_day else local_time(end))
    line = "%s  %s" % (when + (" (all day)" if all_day else ""), text(record.get(SUMMARY)))
    if text(record.get(LOCATION)):
        line += "  at %s" % text(record.get(LOCATION))
    lines = [line]
    if text(record.get(DESCRIPTION)):
        lines.append("    " + text(record.get(DESCRIPTION)))
    if record.get(RECURRING):
        lines.append("    repeats")
    return lines


def status_lines(accounts, app):
    lines = []
    for account in accounts or []:
        values = []
        for key, label in ACCOUNT_FIELDS:
            value = account.get(key)
            if key == 0x102824:
                value = ACCOUNT_STATUS.get(value, value)
            elif key == 0x102827:
                value = ENDPOINT_STATUS.get(value, value)
            if value not in (None, ""):
                values.append("%s: %s" % (label, value))
        unread, total = COUNT_LABELS.get(account.get(ACCOUNT_SCOPE), INBOX_COUNT_LABELS)
        for key, label in ((UNREAD_COUNT, unread), (TOTAL_COUNT, total)):
            if label and isinstance(account.get(key), int):
                values.append("%s: %d" % (label, account[key]))
        lines.append("; ".join(values))
    status = app.get(0x102832) if isinstance(app, dict) else None
    flags = [label for key, label in APP_FLAGS if isinstance(app, dict) and app.get(key)]
    lines.append("engine: %s%s" % (APP_STATUS.get(status, "status %s" % status), "; " + ", ".join(flags) if flags else ""))
    return lines


def show(value, indent=""):
    """A readable text of any other answer: records one key a line, lists
    one entry a line."""
    if isinstance(value, dict):
        return "\n".join("%s%s: %s" % (indent, hex(k) if isinstance(k, int) else k,
                                       show(v, indent + "  ").lstrip() if isinstance(v, (dict, list)) and v else repr(v))
                         for k, v in value.items())
    if isinstance(value, list):
        return "\n".join(("%s-\n%s" % (indent, show(v, indent + "  "))) if isinstance(v, (dict, list)) and v
                         else "%s- %r" % (indent, v) for v in value) or indent + "(none)"
    return indent + repr(value)


# What the engine waits for before it answers a call, and the longest it
# waits (its own bounds: the relay's registration and login of an account,
# the get-updates task of each sync service, the IM gateway's answer). The
# client says so when an answer takes longer than SAY_AFTER seconds.
WAITS = {"Provision.AddAccount": ("the relay to register and log in the account", 300),
         "Application.UpdateAllData": ("the services to come up (at most 300 s), then the relay's updates, one "
                                       "service after another (each at most 300 s)", 1500),
         "IM.Send": ("the IM gateway to take the message", 60)}
SAY_AFTER = 3.0
# What a call that went may have done when the engine closed the
# connection before its answer.
UNKNOWN_OUTCOME = {"IM.Send": "; the IM may have been delivered",
                   "Mail.SendMessage": "; the mail may be in the Outbox and on its way",
                   "Provision.AddAccount": "; the account may have been added (status shows the accounts)"}

# The demo's first sync in a host root, as tools/syncengine-demo and
# "provision" leave it in ROOT/demo/first-sync: "running" from the start of
# a demo whose account has not yet had a whole first sync, then "done" for
# good, or "failed: REASON" until the next start tries again.
FIRST_SYNC = os.path.join("demo", "first-sync")
FIRST_SYNC_BOUND = WAITS["Provision.AddAccount"][1] + WAITS["Application.UpdateAllData"][1]
ACCOUNT_ID, ACCOUNT_USER, ACCOUNT_SERVICES = 0x10281B, 0x102801, 0x10280E
SERVICE_ENABLED, SERVICE_NAME = 0x10283C, 0x10283D
SERVICE_NAMES = {256: "mail", 257: "calendar", 258: "contacts", 283: "instant messaging"}
# What a command needs before it asks: the service of the account it reads
# or sends with (None: only the demo's own account first, so that accounts
# added by hand come after it).
NEEDS = {"folders": 256, "mails": 256, "read": 256, "contacts": 258, "appointments": 257, "im": 283,
         "add-account": None}


def first_sync(root):
    try:
        with open(os.path.join(root, FIRST_SYNC), encoding="utf-8") as f:
            return f.read().strip()
    except OSError:
        return None


def record_first_sync(root, state):
    """Writes the state aside and renames it, owner-only; nothing outside a
    demo's root (no ROOT/demo). False when the storage refused it (a full
    disk): the file keeps the state before, said on stderr."""
    path = os.path.join(root, FIRST_SYNC)
    if not os.path.isdir(os.path.dirname(path)):
        return True
    part = path + ".part"
    try:
        with os.fdopen(os.open(part, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600), "w", encoding="utf-8") as f:
            f.write(state + "\n")
        os.replace(part, path)
    except OSError as refused:
        try:
            os.unlink(part)
        except OSError:
            pass
        print("the demo's first sync (%s) could not be written to %s (%s)" % (state, path, refused.strerror or refused),
              file=sys.stderr, flush=True)
        return False
    return True


class Demo:
    def __init__(self, port, account, timeout):
        """account: the account's id; None for the demo's account."""
        self.client = Client(port, xml=True, timeout=timeout)
        self.wanted, self.chosen = account, None
        self.timeout = timeout

    @property
    def account(self):
        """The account the commands go to, asked of the engine once when it
        is the demo's: the account of user "demo", else 1."""
        if self.chosen is None:
            wanted = self.wanted
            if wanted is None:
                known = [k for k in self.call("Application.GetAccounts", [None, None]) or [] if isinstance(k, dict)]
                wanted = next((k.get(ACCOUNT_ID) for k in sorted(known, key=lambda k: k.get(ACCOUNT_ID) or 0)
                               if k.get(ACCOUNT_USER) == DEMO_USER), 1)
            self.chosen = Short(wanted)
        return self.chosen

    def answer(self, command):
        """The response to the call just sent; past SAY_AFTER seconds the
        wait is told on stderr, with what the engine waits for and for how
        long at most (Ctrl-C stops waiting)."""
        what, bound = WAITS.get(command, ("the engine's answer", self.timeout))
        sock = self.client.sock
        sock.settimeout(min(SAY_AFTER, bound))
        try:
            return self.client.receive_response()[0]
        except socket.timeout:
            pass
        print("waiting for %s (at most %d s; Ctrl-C stops waiting)" % (what, bound), file=sys.stderr, flush=True)
        sock.settimeout(max(bound - SAY_AFTER, 0) + 30)
        try:
            return self.client.receive_response()[0]
        except socket.timeout:
            raise SystemExit("%s: no answer from the engine within %d s" % (command, bound + 30))
        finally:
            sock.settimeout(self.timeout)

    def response(self, command, args):
        """The engine's whole response to the call, a failure's too."""
        self.client.request(command, args)
        try:
            return self.answer(command)
        except (Closed, OSError):
            raise SystemExit("%s: the engine closed the connection before it answered%s"
                             % (command, UNKNOWN_OUTCOME.get(command, "")))

    def call(self, command, args):
        response = self.response(command, args)
        error = response.get(KEY_RESULT)
        if isinstance(error, Error) and (error.code or error.result & 0xC0000000):
            raise SystemExit("%s failed: %r" % (command, error))
        return response.get(KEY_DATA)

    def wait_until_ready(self, root, service):
        """Waits while the demo's first sync in the host root runs (bounded,
        told past SAY_AFTER seconds, the engine asked meanwhile so that its
        end is seen), then checks that the account is there with the
        service (None: no account needed)."""
        start = time.monotonic()
        said = False
        while True:
            state = first_sync(root) or ""
            if state.startswith("failed"):
                raise SystemExit("the demo's first sync failed (%s); tools/run syncengine tries again at its next start"
                                 % state[len("failed"):].lstrip(": "))
            if state != "running":
                break
            waited = time.monotonic() - start
            if waited > FIRST_SYNC_BOUND:
                raise SystemExit("the demo's first sync did not end within %d s" % FIRST_SYNC_BOUND)
            if not said and waited > SAY_AFTER:
                print("waiting for the demo's first sync: its account registered and logged in on the relay, then "
                      "the relay's mails, appointments and contacts (at most %d s; Ctrl-C stops waiting)"
                      % FIRST_SYNC_BOUND, file=sys.stderr, flush=True)
                said = True
            self.call("Application.GetAccounts", [None, None])
            time.sleep(0.25)
        if service is None:
            return
        accounts = [a for a in self.call("Application.GetAccounts", [None, True]) or [] if isinstance(a, dict)]
        account = next((a for a in accounts if a.get(ACCOUNT_ID) == self.account), None)
        if account is None:
            held = ", ".join("%s (%s)" % (a.get(ACCOUNT_ID), a.get(ACCOUNT_USER)) for a in accounts) or "none"
            raise SystemExit("there is no account %d (the engine holds: %s)" % (self.account, held))
        info = (account.get(ACCOUNT_SERVICES) or {}).get(service)
        if not isinstance(info, dict) or not info.get(SERVICE_ENABLED):
            raise SystemExit("account %d has no %s service enabled" % (self.account, SERVICE_NAMES[service]))

    def set_push_window(self, start, stop, accounts=(0,)):
        """Every day a working day with the push window from minute start
        to minute stop of the local day, for each account (0: the phone's
        own settings, which accounts added later take)."""
        self.call("Settings.SetValue", [Short(0), Short(0), 7, Short(0x7F)])
        for account in accounts:
            self.call("Settings.SetValue", [Short(account), Short(0), 3, start])
            self.call("Settings.SetValue", [Short(account), Short(0), 4, stop])

    def add_account(self, user, password, noc=DEMO_NOC, host=DEMO_HOST, brand="demo"):
        # The address (which owns the account's address book) is made up
        # from the user name when it has none.
        email = user if "@" in user else user + "@demo.example"
        record = {SCOPE: Short(5), EMAIL: email, NOC: noc, HOST: host, USERNAME: user, PASSWORD: password,
                  CONNECTOR: "demo", BRAND: brand, NICKNAME: user}
        return self.call("Provision.AddAccount", [record, True])


def push_window(text):
    """(start, stop) minutes of the local day of "HH:MM-HH:MM", or of
    "night", a window of one minute twelve hours from now; None for an
    empty text."""
    if not text:
        return None
    if text == "night":
        now = time.localtime()
        start = (now.tm_hour * 60 + now.tm_min + 12 * 60) % (24 * 60)
        return start, (start + 1) % (24 * 60)
    try:
        start, stop = ((int(h) % 24) * 60 + int(m) % 60 for h, m in (t.split(":") for t in text.split("-")))
    except ValueError:
        raise SystemExit("QEL_SYNC_DEMO_WINDOW is HH:MM-HH:MM or night, not %r" % text)
    return start, stop


DEFAULT_PORTS = (4005, 4006, 4050)
# In a host root: the ports the running engine listens on (it writes them
# once it listens and removes them when it stops), the ports asked of it
# (0: any free one) and the run that claimed the root (tools/run or
# tools/syncengine-demo: its process id and start time).
TAKEN_PORTS = os.path.join("Home", "jexports.ini")
ASKED_PORTS = os.path.join("Home", "jexdebug.ini")
RUN_PID = "run.pid"


# The engine's key-name table, the one its XML port reads names by.
KEY_NAME_TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "syncengine", "model",
                              "JexKeyNames.cpp")


def engine_key_names():
    """{name: key} of the engine's key-name table; None when it cannot be read."""
    try:
        with open(KEY_NAME_TABLE, encoding="utf-8") as f:
            text = f.read()
    except OSError:
        return None
    return {name: int(key, 16) for key, name in re.findall(r'\{0x([0-9A-Fa-f]+), u"(\w+)"\}', text)}


def numbered_keys(value, names, unknown):
    """The JSON value with every record key given by name replaced by its
    number; names the table lacks (all of them when there is no table) are
    added to unknown and left as they are."""
    if isinstance(value, list):
        return [numbered_keys(v, names, unknown) for v in value]
    if not isinstance(value, dict):
        return value
    if "map" not in value or not isinstance(value["map"], dict):
        return {k: numbered_keys(v, names, unknown) for k, v in value.items()}
    record = {}
    for key, entry in value["map"].items():
        if not key.lstrip("-").isdigit():
            if names is None or key not in names:
                unknown.append(key)
            else:
                key = str(names[key])
        record[key] = numbered_keys(entry, names, unknown)
    return dict(value, map=record)


def call_arguments(command, text):
    """The arguments of `call COMMAND JSON` as the client sends them, record
    keys by number; an argument that is not JSON, or a key name that is not
    the engine's, ends the client before anything is sent."""
    try:
        raw = json.loads(text)
    except ValueError as bad:
        raise SystemExit("call %s: the arguments are not JSON as the client takes it (%s)" % (command, bad))
    names, unknown = engine_key_names(), []
    numbered = numbered_keys(raw, names, unknown)
    if unknown:
        where = "in the engine's key-name table" if names is not None else \
            "readable: the engine's key-name table %s is missing" % os.path.normpath(KEY_NAME_TABLE)
        raise SystemExit("call %s: unknown key name%s %s (not %s); nothing was sent"
                         % (command, "s" if len(unknown) > 1 else "", ", ".join(repr(k) for k in unknown), where))
    try:
        return from_json(numbered)
    except ValueError as bad:
        raise SystemExit("call %s: the arguments are not JSON as the client takes it (%s)" % (command, bad))


def default_root():
    return os.path.join(os.environ.get("QEL_HOME") or os.path.expanduser("~/.qel"), "syncengine")


def named_ports():
    """The ports QEL_SYNC_IPC_PORTS names ("binary xml observer", none 0), or None."""
    named = os.environ.get("QEL_SYNC_IPC_PORTS", "").split()
    if len(named) == 3 and all(p.isdigit() and int(p) > 0 for p in named):
        return tuple(int(p) for p in named)
    return None


def ini_ports(path):
    """The binary, XML and observer ports of the [ipc] section of a file
    (None for each it lacks, 0 for "any"), or None without the file."""
    if not os.path.exists(path):
        return None
    ini = configparser.ConfigParser(interpolation=None)
    try:
        ini.read(path, encoding="utf-8")
    except (configparser.Error, UnicodeDecodeError):
        return (None, None, None)
    values = (ini.get("ipc", key, fallback="").strip() for key in ("binary_port", "xml_port", "observer_port"))
    return tuple(int(v) if v.isdigit() else None for v in values)


def process_start(pid):
    """The start time of process pid since the boot, or None once it is gone
    or has ended (a zombie, whose status its parent has not taken yet)."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rpartition(")")[2].split()
        return None if fields[0] in ("Z", "X") else fields[19]
    except (OSError, IndexError):
        return None


def run_goes_on(root):
    """Whether the run that claimed the host root (its run.pid) still runs."""
    try:
        with open(os.path.join(root, RUN_PID)) as f:
            pid, start = f.read().split()[:2]
        return process_start(int(pid)) == start
    except (OSError, ValueError):
        return False


def root_ports(root):
    """The (binary, XML, observer) ports of the host root's engine: those it
    took (Home/jexports.ini); None while the root's run goes on and its
    engine has not written them yet (it is starting: never the defaults,
    which another engine may hold) or asked for any free port; else those
    Home/jexdebug.ini asks for, else the defaults."""
    taken = ini_ports(os.path.join(root, TAKEN_PORTS))
    if taken and taken[1]:
        return tuple(p or 0 for p in taken)   # 0: that server does not listen
    if run_goes_on(root):
        return None
    asked = ini_ports(os.path.join(root, ASKED_PORTS)) or (None, None, None)
    if asked[1] == 0:
        return None
    return tuple(p or d for p, d in zip(asked, DEFAULT_PORTS))


def engine_ports(root=None):
    """The (binary, XML, observer) ports of the engine: QEL_SYNC_IPC_PORTS,
    else those of the host root's engine (root_ports), None while they are
    not known yet."""
    return named_ports() or root_ports(root or default_root())


def listener_root(port):
    """The host root (--root, a real path) of the process that listens on
    loopback TCP port `port`: "" for a process without one (no engine);
    None when it cannot be told (no such process of this user)."""
    inodes = set()
    for table in ("/proc/net/tcp", "/proc/net/tcp6"):
        try:
            with open(table) as f:
                rows = f.read().splitlines()[1:]
        except OSError:
            continue
        for row in rows:
            fields = row.split()
            if len(fields) > 9 and fields[3] == "0A" and int(fields[1].rpartition(":")[2], 16) == port:
                inodes.add("socket:[%s]" % fields[9])
    for pid in (p for p in os.listdir("/proc") if p.isdigit()) if inodes else ():
        try:
            fds = "/proc/%s/fd" % pid
            if not any(os.readlink(os.path.join(fds, fd)) in inodes for fd in os.listdir(fds)):
                continue
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                args = f.read().decode("utf-8", "replace").split("\0")
            if "--root" not in args[:-1]:
                return ""
            return os.path.realpath(os.path.join(os.readlink("/proc/%s/cwd" % pid), args[args.index("--root") + 1]))
        except OSError:
            continue
    return None


def waited_past(start, deadline):
    return time.monotonic() - start > deadline


def wait_for_engine(port, deadline, root=None):
    """Until the engine listens on its port, at most deadline seconds (told
    past SAY_AFTER seconds); the port it listens on. The port is a number,
    or a function asked again at each try (None while it is not known: a
    demo started at the same moment writes the ports its engine took a
    little later). With a host root, an engine that answers there but runs
    in another root is not taken: the wait goes on for the root's own, and
    says so."""
    start = time.monotonic()
    said = set()
    port_now = port if callable(port) else (lambda: port)

    def say(what, text):
        if what not in said:
            said.add(what)
            print(text, file=sys.stderr, flush=True)

    while True:
        listening = port_now()
        other = None
        if listening is not None:
            try:
                Client(listening, xml=True, timeout=5.0).close()
                if not root:
                    return listening
                # A listener whose root cannot be told (gone since it
                # answered, or another user's) is never taken for the
                # root's own: the port is asked again.
                owner = listener_root(listening)
                if owner == os.path.realpath(root):
                    return listening
                if owner is not None:
                    other = ("port %d is the engine of host root %s, not the one of %s" % (listening, owner, root)
                             if owner else
                             "port %d is held by a program of no host root, not by the engine of %s" % (listening, root))
                elif waited_past(start, deadline):
                    raise SystemExit("port %d answered, but no process of this user that listens there could be "
                                     "found, so it is not taken for the engine of %s" % (listening, root))
            except OSError:
                pass
        waited = time.monotonic() - start
        if other:
            say(other, other + ": waiting for this root's engine")
        if waited > deadline:
            if other:
                raise SystemExit(other)
            if listening is None:
                raise SystemExit("the engine of %s did not say its ports within %d s" % (root, deadline))
            raise SystemExit("the engine does not answer on port %d" % listening)
        if waited > SAY_AFTER:
            if listening is None:
                say("ports", "waiting for the engine of %s to listen (at most %d s; Ctrl-C stops waiting)"
                    % (root, deadline))
            elif not other:
                say(listening, "waiting for the engine to listen on port %d (at most %d s; Ctrl-C stops waiting)"
                    % (listening, deadline))
        time.sleep(0.2)


def root_engine_ports(root, deadline):
    """The (binary, XML, observer) ports of the host root's own engine, once
    it answers on them (at most deadline seconds)."""
    wait_for_engine(lambda: (root_ports(root) or (None, None, None))[1], deadline, root)
    return root_ports(root)


def provision(demo, relay, root):
    """Adds the demo account unless the engine has it, enables its services
    and fetches their data, once the engine has room when its storage is
    full."""
    if relay:
        host, _, relay_port = relay.rpartition(":")
        # A port past 32767 travels as the negative short of its bits.
        wire = int(relay_port) - 65536 if int(relay_port) > 32767 else int(relay_port)
        demo.call("Application.SetRelayInfo", [host, Short(wire), None, None, None])
    known = [k for k in demo.call("Application.GetAccounts", [None, None]) or [] if isinstance(k, dict)]
    mine = next((k.get(ACCOUNT_ID) for k in known if k.get(ACCOUNT_USER) == DEMO_USER), None)
    if mine is None:
        window = push_window(os.environ.get("QEL_SYNC_DEMO_WINDOW", ""))
        if window:
            demo.set_push_window(*window)
            print("push window %02d:%02d-%02d:%02d every day" % (window[0] // 60, window[0] % 60,
                                                                 window[1] // 60, window[1] % 60))
        mine = demo.add_account(DEMO_USER, "demo")
        print("demo account %s registered and logged in" % mine)
    for service in SERVICES:
        demo.call("Provision.ActivateService", [Short(mine), Short(service)])
    # Asked at once: the engine fetches the data once the relay granted the
    # services and they came up.
    sync_once_there_is_room(demo, root)
    print("services %s enabled, data requested" % ", ".join(str(s) for s in SERVICES))


def sync_once_there_is_room(demo, root):
    """The user's sync, asked again while the engine refuses it for a full
    storage once the engine is no longer paused for it: the demo's first
    sync says the refusal meanwhile (once the storage takes it), then
    "running" again, so that its state follows the engine's."""
    told = False
    while True:
        error = demo.response("Application.UpdateAllData", [None]).get(KEY_RESULT)
        if not isinstance(error, Error) or not (error.code or error.result & 0xC0000000):
            return
        if error.result & 0xFFFFFFFF != DISK_FULL:
            raise SystemExit("Application.UpdateAllData failed: %r" % error)
        reason = "failed: Application.UpdateAllData failed: %r" % error
        if not told:
            print("the phone's storage is full: the demo's first sync goes on once the engine has room again",
                  file=sys.stderr, flush=True)
            told = True
        written = record_first_sync(root, reason)
        while engine_status(demo) == APP_STATUS_STORAGE_FULL or not written:
            time.sleep(2)
            written = written or record_first_sync(root, reason)
        record_first_sync(root, "running")


def engine_status(demo):
    app = demo.call("Application.GetAppStatus", [])
    return app.get(0x102832) if isinstance(app, dict) else None


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--port", type=int, default=None)
    ap.add_argument("--root", default=None)
    ap.add_argument("--account", type=int, default=None)
    ap.add_argument("--timeout", type=float, default=60.0)
    ap.add_argument("command")
    ap.add_argument("args", nargs="*")
    ap.add_argument("--noc", type=int, default=DEMO_NOC)
    ap.add_argument("--host", type=lambda v: int(v, 0), default=DEMO_HOST)
    ap.add_argument("--relay", default=None)
    o = ap.parse_args()
    root = o.root or default_root()
    # A call's arguments are checked before the engine is asked anything.
    call_args = call_arguments(o.args[0], o.args[1] if len(o.args) > 1 else "[]") \
        if o.command == "call" and o.args else None
    if o.port or named_ports():
        o.port = wait_for_engine(o.port or named_ports()[1], o.timeout)
    else:
        o.port = root_engine_ports(root, o.timeout)[1]
    try:
        demo = Demo(o.port, o.account, o.timeout)
    except OSError as refused:
        raise SystemExit("the engine on port %d listened, then did not take the connection (%s): it may have stopped; "
                         "nothing was sent" % (o.port, refused.strerror or refused))
    args = o.args
    if o.command in NEEDS:
        demo.wait_until_ready(root, NEEDS[o.command])
    # The demo's account is looked for once its first sync ended.
    a = demo.account if NEEDS.get(o.command) else None
    if o.command == "provision":
        # Its outcome is the demo's first sync, which the other commands
        # wait for: failed (until the next start tries again) or done.
        try:
            provision(demo, o.relay, root)
        except BaseException as failure:
            if first_sync(root) != "done":
                record_first_sync(root, "failed: %s" % (failure if str(failure) else type(failure).__name__))
            raise
        record_first_sync(root, "done")
    elif o.command == "status":
        print("\n".join(status_lines(demo.call("Application.GetAccounts", [True, None]),
                                      demo.call("Application.GetAppStatus", []))))
    elif o.command == "folders":
        ids = demo.call("Mail.GetFolderList", [a]) or []
        named = demo.call("Mail.GetFolderSummaries", [a, ids, None]) if ids else []
        for folder in named or []:
            print("%s  %s" % (folder.get(SYNC_ID), text(folder.get(FOLDER_NAME))))
    elif o.command == "mails":
        folder = args[0] if args else INBOX
        summaries = demo.call("Mail.GetMessageSummaries", [a, folder]) or []
        print("\n".join(mail_lines(m) for m in summaries) or "no mails")
    elif o.command == "read" and len(args) == 2:
        print("\n".join(message_lines(demo.call("Mail.GetMessage", [a, args[0], args[1]]) or {})))
    elif o.command == "contacts" and args:
        shown = [contact_lines(demo.call("Contacts.GetContact", [a, c, None]) or {})
                 for c in dict.fromkeys(found_contacts(demo.call("Contacts.LocalSearch",
                                                                 [a, " ".join(args), None, False])))]
        print("\n\n".join("\n".join(lines) for lines in shown) or "no contact matches")
    elif o.command == "appointments":
        ids = demo.call("Calendar.GetAppointmentList", [a]) or []
        records = demo.call("Calendar.GetAppointmentSummaries", [a, ids, None]) if ids else []
        records = sorted(records or [], key=lambda r: r.get(START) or 0)
        print("\n".join(line for r in records for line in appointment_lines(r)) or "no appointments")
    elif o.command == "im" and len(args) >= 2:
        demo.call("IM.SetOperationMode", [a, Short(2)])
        # The gateway reports itself online shortly after.
        for n in range(40):
            status = demo.call("IM.GetGatewayStatus", [a])
            if isinstance(status, dict) and status.get(GATEWAY_STATUS) == 1:
                break
            if n == int(SAY_AFTER / 0.25):
                print("waiting for the IM gateway to come online (at most 10 s)", file=sys.stderr, flush=True)
            time.sleep(0.25)
        demo.call("IM.Send", [a, args[0], " ".join(args[1:])])
        print("sent to %s" % args[0])
    elif o.command == "add-account" and len(args) == 2:
        print("account %s added" % demo.add_account(args[0], args[1], o.noc, o.host))
    elif o.command == "call" and args:
        print(show(demo.call(args[0], call_args)))
    else:
        ap.error("unknown command or missing arguments: %s" % " ".join([o.command] + args))
    return 0


if __name__ == "__main__":
    sys.exit(main())
