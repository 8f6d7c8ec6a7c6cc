#!/usr/bin/python3
"""The demo client's `call` against a stand-in for the engine's XML port (a
loopback listener that records what it is sent and answers each request):
record keys given by name go as the numbers of the engine's key-name
table; a key name the table lacks, or arguments that are not JSON, end the
client with the name (or the fault) told, before it connects at all; a
call the engine closes the connection on is told with what it may have
done; a listener named by a host root's ports that stops listening once
the client's probe reached it is never taken for the root's engine.
Prints one line a case; exits 1 at the first failure.
"""

import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import xml.etree.ElementTree as ET

TREE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(TREE, "testing", "peers", "ipc"))
from ipc_client import KEY_CMD, KEY_DATA, KEY_ID, KEY_TYPE, from_xml, xml_document  # noqa: E402

CLIENT = os.path.join(TREE, "testing", "peers", "ipc", "syncengine_demo.py")
CONT_NAME, GIVEN = 0x102028, 1


class StandIn:
    """Takes connections on a free loopback port; each request document it
    reads is kept and answered with a response carrying 5, or, for a
    command in close_on, answered by closing the connection."""

    def __init__(self, close_on=()):
        self.server = socket.create_server(("127.0.0.1", 0))
        self.port = self.server.getsockname()[1]
        self.connections, self.requests, self.close_on = 0, [], close_on
        threading.Thread(target=self.serve, daemon=True).start()

    def serve(self):
        while True:
            conn, _ = self.server.accept()
            self.connections += 1
            threading.Thread(target=self.answer, args=(conn,), daemon=True).start()

    def answer(self, conn):
        buffer = b""
        with conn:
            while True:
                chunk = conn.recv(65536)
                if not chunk:
                    return
                buffer += chunk
                while b"\0" in buffer:
                    doc, buffer = buffer.split(b"\0", 1)
                    request = from_xml(ET.fromstring(doc))
                    self.requests.append(request)
                    if request.get(KEY_CMD) in self.close_on:
                        return
                    conn.sendall(xml_document({KEY_CMD: request.get(KEY_CMD), KEY_TYPE: 1,
                                               KEY_ID: request.get(KEY_ID, 0), KEY_DATA: 5}))


def run(port, *args, where=None):
    """The client's call, to the port or (where: ["--root", ROOT]) to the
    engine a host root names."""
    env = {k: v for k, v in os.environ.items() if k != "QEL_SYNC_IPC_PORTS"}
    return subprocess.run([sys.executable, CLIENT] + (where or ["--port", str(port)]) + ["--timeout", "5", "call"]
                          + list(args), capture_output=True, text=True, timeout=60, env=env)


# A listener started as an engine of the host root is (its command line
# names the root), that takes the client's first connection and then stops
# listening: it prints its port, then "gone" once it no longer listens.
LEAVING_LISTENER = """
import socket, sys
server = socket.create_server(("127.0.0.1", 0))
print(server.getsockname()[1], flush=True)
probe, _ = server.accept()
server.close()
print("gone", flush=True)
probe.recv(1)
"""


def leaving_listener_case(check):
    """The root's ports name a listener that goes away once the client's
    probe reached it: never taken (its root can no longer be told), the
    client ends with a sentence and sends nothing."""
    home = tempfile.mkdtemp()
    try:
        root = os.path.join(home, "syncengine")
        os.makedirs(os.path.join(root, "Home"))
        listener = subprocess.Popen([sys.executable, "-c", LEAVING_LISTENER, "--root", root], stdout=subprocess.PIPE,
                                    text=True)
        port = int(listener.stdout.readline())
        with open(os.path.join(root, "Home", "jexports.ini"), "w") as f:
            f.write("[ipc]\nbinary_port=0\nxml_port=%d\nobserver_port=0\n" % port)
        done = run(0, "Application.GetAccounts", "[null, null]", where=["--root", root])
        said = (done.stdout + done.stderr).strip()
        check(done.returncode != 0 and "Traceback" not in said and said.count("\n") < 3 and
              ("not taken" in said or "does not answer" in said or "nothing was sent" in said),
              "a listener gone after the client's probe: told in a sentence, rc %d, %r" % (done.returncode, said))
        check(listener.stdout.readline().strip() == "gone", "the listener took the probe and stopped listening")
        listener.kill()
        listener.wait()
    finally:
        shutil.rmtree(home)


def main():
    failures = []

    def check(ok, what):
        print(("ok: " if ok else "FAILED: ") + what, flush=True)
        if not ok:
            failures.append(what)

    # Refused before anything is sent: (arguments, texts the client tells).
    refused = [
        ('[1, {"map": {"cont_nmae": "Ann"}}]', ["'cont_nmae'", "nothing was sent"]),
        ('[1, [{"map": {"cont_name": {"map": {"bogus_given": "Ann"}}, "no_such_key": 1}}]]',
         ["'bogus_given'", "'no_such_key'", "unknown key names"]),
        ('[1, {"map": {"cont_name": ', ["not JSON"]),
    ]
    for args, told in refused:
        stand_in = StandIn()
        done = run(stand_in.port, "Contacts.CreateContact", args)
        said = done.stdout + done.stderr
        check(done.returncode != 0 and all(t in said for t in told),
              "%s refused, telling %s: rc %d, %r" % (args, ", ".join(told), done.returncode, said.strip()))
        check(stand_in.connections == 0 and not stand_in.requests,
              "%s: nothing reached the engine (%d connections)" % (args, stand_in.connections))

    # Names of the table go as their numbers, numbers as they are.
    stand_in = StandIn()
    done = run(stand_in.port, "Contacts.CreateContact",
               '[1, {"map": {"cont_name": {"map": {"%d": "Ann", "ipc_id": 3}}}}]' % GIVEN)
    check(done.returncode == 0, "a call with known key names answered: rc %d, %r" % (done.returncode, done.stderr))
    sent = [r for r in stand_in.requests if r.get(KEY_CMD) == "Contacts.CreateContact"]
    record = sent[0].get(KEY_DATA)[1] if sent else None
    check(record == {CONT_NAME: {GIVEN: "Ann", KEY_ID: 3}}, "the record went by key numbers: %r" % (record,))

    # The engine closes the connection before it answers: what the call may
    # have done is told.
    for command, told in (("IM.Send", "the IM may have been delivered"),
                          ("Contacts.GetContactList", "closed the connection before it answered")):
        stand_in = StandIn(close_on=(command,))
        done = run(stand_in.port, command, '[1, "bob@example.org", "hi"]')
        said = (done.stdout + done.stderr).strip()
        check(done.returncode != 0 and told in said and "Traceback" not in said,
              "%s left unanswered by a closed connection: %r" % (command, said))
    leaving_listener_case(check)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
