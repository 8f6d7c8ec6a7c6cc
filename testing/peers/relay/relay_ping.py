"""The relay's ping role for `serve --mode provision`, written from the ping
registration exchange's description: a local service of the device's ping
account (instance 0xFC) registers with a login-style request on content 4,
unregisters with a data packet, and the relay pushes ping messages for the
services it holds.

Register requests (command 1, record {20: description, 15: key, ...}) are
answered (command 2) by the description:
  "redirect"  first error 308 with instance 5 in key 30, then accepted
  "timeout"   error 105
  "refused"   error 500
  "zero"      an error record with code 0 (a success)
  "silent"    no answer
  any other   accepted (no key 1)
After a keep-alive from the device the relay pushes one ping message
(command 3, acknowledgement wanted) naming every accepted service and one
service nobody registered. Events: "ping-register <description> <key>
<instance>", "ping-unregister <description> <key>", "ping-pushed <n>",
"ping-acked".
"""

import relay_objects as ro

AUTHENTICATE = 4
PING_INSTANCE = 0xFC
REQUEST, RESPONSE, ACK_WANTED = 0x010, 0x020, 0x001
PACKAGES, VERSION, TEXT, DESCRIPTION, KEY = 0x119000, 0x119001, 0x11900B, 0x11900C, 0x11900D


class Pings:
    def __init__(self, events):
        self.events = events
        self.accepted = []
        self.endpoint = None
        self.device = None
        self.redirected = set()
        self.pushed_id = None
        self.next_id = 3000

    def handle(self, p):
        """Answers to a packet of the ping account; None when p is not one."""
        if p.get("op") == "ack" and self.pushed_id in p.get("ids", []):
            self.events.append("ping-acked")
            self.pushed_id = None
            return []
        if p.get("op") != "data" or p.get("content") != AUTHENTICATE or p["src"][0] & 0xFF != PING_INSTANCE:
            return None
        record, _ = ro.decode(bytes.fromhex(p.get("object", "")))
        description, key = record.get(20, ""), record.get(15, "")
        if p["command"] == 3:
            self.events.append("ping-unregister %s %s" % (description, key))
            self.accepted = [s for s in self.accepted if s != (description, key)]
            return []
        if p["command"] != 1:
            return []
        self.events.append("ping-register %s %s %d" % (description, key, p["dst"][0] & 0xFF))
        answer = self._answer(description, key, p)
        if answer is None:
            return []
        return [{"op": "data", "src": p["dst"], "dst": p["src"], "id": p["id"], "prio": 1, "flags": RESPONSE,
                 "codecs": p["codecs"], "content": AUTHENTICATE, "command": 2, "object": ro.encode(answer).hex()}]

    def _answer(self, description, key, p):
        if description == "silent":
            return None
        if description == "timeout":
            return {1: ro.Error(105, 0xC001000E, "login timed out")}
        if description == "refused":
            return {1: ro.Error(500, 0xC0010004, "service not allowed")}
        if description == "redirect" and description not in self.redirected:
            self.redirected.add(description)
            return {1: ro.Error(308, 0, "log in elsewhere"), 30: ro.Short(5)}
        if (description, key) not in self.accepted:
            self.accepted.append((description, key))
        self.endpoint, self.device = p["dst"], p["src"]
        return {1: ro.Error(0, 0, None)} if description == "zero" else {}

    def push(self):
        """The ping message due after a keep-alive, or None."""
        if not self.accepted or self.pushed_id is not None:
            return None
        packages = [{DESCRIPTION: d, KEY: k, TEXT: "news for %s" % d} for d, k in self.accepted]
        packages.append({DESCRIPTION: "stranger", KEY: "nobody", TEXT: "not for this device"})
        self.next_id += 1
        self.pushed_id = self.next_id
        self.events.append("ping-pushed %d" % len(packages))
        return {"op": "data", "src": self.endpoint, "dst": self.device, "id": self.pushed_id, "prio": 1,
                "flags": ACK_WANTED, "codecs": [], "content": AUTHENTICATE, "command": 3,
                "object": ro.encode({VERSION: ro.Short(1), PACKAGES: packages}).hex()}
