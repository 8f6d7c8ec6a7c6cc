#!/usr/bin/python3
"""A scripted IPC session against the live demo: clients that send without
reading. On the binary port and then on the XML port, twice each, a client
sends 12,000 settings requests (each answered with the engine's whole time
zone table) and reads nothing, then closes; meanwhile another client keeps
asking for the engine's state and is answered every time. Once the engine
reads no more of a flood its resident size is bounded (what waits for a
client that reads nothing is capped), and after the close it comes back to
within a few MB of what it was before the first flood (what waited is
dropped when the client goes). Each step prints one line; the session exits
1 at the first failure.

syncengine_flood_session.py ROOT XML_PORT

ROOT is the demo's host root (its Home/jexdebug.ini names the engine's
ports), XML_PORT the engine's XML port.
"""

import os
import socket
import sys
import threading
import time

import syncengine_demo_session as session
from ipc_client import KEY_CMD, KEY_DATA, KEY_ID, KEY_TYPE, Client, frame, xml_document

demo = session.demo
REQUESTS = 12000
# What the engine may keep over its first size (allocator pools, caches),
# and what it may hold for a client that reads nothing (its bounded queue of
# answers, the requests read but not yet answered, the same slack).
SLACK_KB = 8 * 1024
HELD_KB = 16 * 1024


def resident_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise SystemExit("FAILED: no resident size for process %d" % pid)


def settled_size(pid):
    """The engine's size once it stopped changing over a few looks (its
    start-up work done)."""
    looks = []
    end = time.monotonic() + session.DEADLINE
    while len(looks) < 8 or max(looks[-8:]) - min(looks[-8:]) > 256:
        if time.monotonic() > end:
            raise SystemExit("FAILED: the engine's size never settled: %r" % looks[-8:])
        looks.append(resident_kb(pid))
        time.sleep(0.25)
    return max(looks[-8:])


def unread_by_engine(engine_port, client_port):
    """The bytes the engine's end of the client's connection has not read
    yet, from the system's table (None when the connection is not there)."""
    wanted = ("0100007F:%04X" % engine_port, "0100007F:%04X" % client_port)
    with open("/proc/net/tcp") as f:
        for line in f.readlines()[1:]:
            fields = line.split()
            if (fields[1], fields[2]) == wanted:
                return int(fields[4].split(":")[1], 16)
    return None


def flood(port, xml, pid):
    """Sends the requests from a client that never reads, as far as the
    engine takes them; once the engine reads no more of them, the engine's
    size; then the client closes. Returns (requests sent, size in KB)."""
    sock = socket.create_connection(("127.0.0.1", port), timeout=session.DEADLINE)
    sent = 0
    # Requests the engine no longer reads pile up in the two systems'
    # buffers until a send blocks: the client then stops sending.
    sock.settimeout(5.0)
    try:
        for n in range(REQUESTS):
            packet = {KEY_CMD: "Settings.GetTimeZones", KEY_TYPE: 0, KEY_ID: n + 1, KEY_DATA: []}
            sock.sendall(xml_document(packet) if xml else frame(packet))
            sent += 1
    except socket.timeout:
        pass
    # The engine has taken what it takes once its unread bytes stop moving
    # (all read, or reading held back) over a few looks.
    client_port = sock.getsockname()[1]
    looks = []
    end = time.monotonic() + session.DEADLINE
    while len(looks) < 4 or len(set(looks[-4:])) > 1:
        if time.monotonic() > end:
            raise SystemExit("FAILED: the engine never settled on the flood of port %d" % port)
        looks.append(unread_by_engine(port, client_port))
        time.sleep(0.25)
    size = resident_kb(pid)
    sock.close()
    return sent, size


def answered_throughout(port, done, failures):
    """Another client asks for the engine's state until done is set."""
    try:
        other = Client(port, xml=True, timeout=session.DEADLINE)
        while not done.is_set():
            response = other.call("Application.GetAppStatus", [])
            if response.get(KEY_TYPE) != 1:
                failures.append("no answer: %r" % response)
                return
            time.sleep(0.05)
        other.close()
    except (OSError, ValueError) as error:
        failures.append(str(error))


def main():
    root, port = sys.argv[1], int(sys.argv[2])
    demo.wait_for_engine(port, session.DEADLINE)
    s = demo.Demo(port, 1, session.DEADLINE)
    session.wait_for("the demo account", lambda: session.quiet_call(s, "Application.GetAccounts", [None, None]))
    session.wait_for("the first sync of mail, calendar and contacts",
                     lambda: all(any(e.startswith("sync-results %d " % c) for e in session.relay_events(root))
                                 for c in (256, 257, 258)))
    binary, xml, _ = demo.engine_ports(root)
    if xml != port:
        raise SystemExit("FAILED: the root names XML port %d, the engine listens on %d" % (xml, port))
    pid = session.engine_pid(root)
    # A few answers of each kind first, so that what the engine keeps for
    # good (caches, pools) is in its first size.
    for p, is_xml in ((binary, False), (xml, True)):
        warm = Client(p, xml=is_xml, timeout=session.DEADLINE)
        for _ in range(20):
            warm.call("Settings.GetTimeZones", [])
        warm.close()
    start = settled_size(pid)
    session.step("the engine's first size: %d KB" % start)
    for p, is_xml, name in ((binary, False, "binary"), (xml, True, "XML")):
        for round_ in (1, 2):
            done, failures = threading.Event(), []
            other = threading.Thread(target=answered_throughout, args=(xml, done, failures))
            other.start()
            sent, open_size = flood(p, is_xml, pid)
            done.set()
            other.join()
            if failures:
                raise SystemExit("FAILED: another client went unanswered during the flood: %s" % failures[0])
            if open_size > start + HELD_KB:
                raise SystemExit("FAILED: %d KB over the first size for a client that reads nothing (%s port)"
                                 % (open_size - start, name))
            settled = session.wait_for("the engine's size back after the %s flood %d" % (name, round_),
                                       lambda: (lambda kb: kb if kb <= start + SLACK_KB else None)(resident_kb(pid)))
            session.step("%s port, flood %d: %d requests sent unread, %d KB while open, other clients answered, "
                         "size back to %d KB" % (name, round_, sent, open_size, settled))
    if not session.quiet_call(s, "Application.GetAppStatus", []):
        raise SystemExit("FAILED: the engine does not answer after the floods")
    print("session passed", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
