#!/usr/bin/python3
"""A scripted session of a large answer read while events flow: the demo
runs with an inbox of 2,400 mails (large_inbox_content.py); while another
terminal runs the demo client's `status` again and again (each client that
connects and closes is an event to every client), the demo client, run as
the README has it, lists the inbox 20 times, and every listing comes whole:
an answer being read is never taken for what a client that reads nothing
leaves. Each step prints one line; the session exits 1 at the first
failure.

syncengine_large_inbox_session.py ROOT XML_PORT
"""

import os
import subprocess
import sys
import threading

import syncengine_demo_session as session

demo = session.demo
MAILS, LISTINGS = 2400, 20


def main():
    root, port = sys.argv[1], int(sys.argv[2])
    demo.wait_for_engine(port, session.DEADLINE)
    s = demo.Demo(port, 1, session.DEADLINE)
    client, env = session.journey_client(root)
    session.wait_for("the %d mails of the inbox" % MAILS, lambda: len(
        session.quiet_call(s, "Mail.GetMessageList", [s.account, demo.INBOX]) or []) == MAILS)
    session.step("the inbox holds %d mails" % MAILS)

    stop, statuses, failures = threading.Event(), [0], []

    def status_again_and_again():
        while not stop.is_set():
            done = subprocess.run(client + ["status"], capture_output=True, text=True, timeout=session.DEADLINE,
                                  env=env)
            if done.returncode != 0:
                failures.append(done.stdout + done.stderr)
            statuses[0] += 1
    other = threading.Thread(target=status_again_and_again, daemon=True)
    other.start()
    try:
        for n in range(LISTINGS):
            before = statuses[0]
            done = subprocess.run(client + ["mails"], capture_output=True, text=True, timeout=session.DEADLINE, env=env)
            lines = done.stdout.splitlines()
            if done.returncode != 0 or len(lines) != MAILS:
                raise SystemExit("FAILED: listing %d of the inbox while events flow: rc %d, %d lines, %r"
                                 % (n + 1, done.returncode, len(lines), done.stderr.strip()))
            if n == 0 and not lines[-1].endswith("Inbox mail %d" % MAILS):
                raise SystemExit("FAILED: the listing's last line: %r" % lines[-1])
            session.wait_for("another status meanwhile", lambda: statuses[0] > before)
    finally:
        stop.set()
        other.join(session.DEADLINE)
    if failures:
        raise SystemExit("FAILED: a status beside the listings: %r" % failures[0])
    session.step("%d listings of %d mails each came whole while %d statuses ran beside them"
                 % (LISTINGS, MAILS, statuses[0]))
    print("session passed", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
