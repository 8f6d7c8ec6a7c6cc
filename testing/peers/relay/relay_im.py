"""The emulator's IM mode: the relay's IM gateway for one account (content
283), written from the IM message descriptions, for `serve --mode im`.

--push FILE: a JSON object {"src": [noc, host], "dst": [noc, host]}, the
gateway's and the device's addresses (the device's instance is the
account id).

The device's requests are answered under their id: an operation mode
change (8) with 9, presence (11) with 12, a message (13) with 14, a roster
change (15) with 16, an avatar request (17) with 18 carrying a 16x16 PNG
for the hash the gateway announced, a personal info update (19) with 20.
Every change to a mode other than offline is followed by a gateway
status notification (10, online, acknowledgement wanted), the first one also
by the gateway's own requests: the complete roster (one buddy, bob@example.org),
bob's presence on one resource with his avatar hash, and one message from
bob sent twice (the same server time, sender and body). A later change
that asks for a reset gets the roster and the presence again. A message to
bob whose text begins with "reply:" is answered, after its own answer, by
a message of bob's: "bob's reply to" and the rest of the text.

A request of the gateway's own (the roster, a presence, a message) waits
for the device's answer: one still unanswered when a new link's status
exchange shows that the device does not hold it (its answer was lost with
the old link) is sent again, under its id, and logged as
"im-again command=<n> id=<id>".

Every IM packet that arrives is printed (or, with an event log, logged) as
one line:
  "im in=<request|response|data|ack> command=<n> <fields>"
where fields are "mode=<m> reset=<0|1>" for 8, "to=<id> body=<text>" for
13, "user=<id> presence=<type> status=<text>" for 11, "user=<id>" for 17, "roster=<ids> delete=<0|1>" for 15 and
"error=<code>" for the device's answers.
"""

import json

import relay_objects as ro
import relay_resource

IM = 283
REQUEST, RESPONSE, ACK_WANTED = 0x010, 0x020, 0x001
USER, NICK, TIMESTAMP, PRESENCE, STATUS = 0x107406, 0x107407, 0x107408, 0x107409, 0x10740A
FROM_SUB, TO_SUB, DELETE, COMPLETE, ROSTER = 0x10740B, 0x10740C, 0x107405, 0x10740F, 0x10741B
ERROR, GATEWAY, MODE, RESET = 0x107411, 0x107412, 0x107413, 0x10742D
FROM, TO, BODY, RESOURCE, HASH = 0x107415, 0x107416, 0x10741A, 0x10741C, 0x107429
IMAGE_TYPE, IMAGE = 0x10742A, 0x10742B
BUDDY, AVATAR_HASH = "bob@example.org", "av1"
# Bob's avatar: a 16x16 picture drawn here, a light disc on a blue ground.
PICTURE = relay_resource.png([[(0xF0, 0xE6, 0xD2) if (x - 7.5) ** 2 + (y - 7.5) ** 2 < 36 else (0x2A, 0x4B, 0x8C)
                               for x in range(16)] for y in range(16)])
SERVER_TIME = 1700000000000


class Gateway:
    def __init__(self, push_file):
        addresses = json.load(open(push_file)) if push_file else {}
        self.src = addresses.get("src", [0, 0])
        self.dst = addresses.get("dst", [0, 0])
        self.next_id = 5000
        self.codecs = [32, 64, 97, 96]
        self.greeted = False
        self.events = None  # an event log taking the "im in=" lines instead of stdout
        # The gateway's own requests the device has not answered, by id.
        self.awaiting = {}
        # The server time of bob's latest reply.
        self.next_time = SERVER_TIME

    def _say(self, line):
        if self.events is not None:
            self.events.append(line)
        else:
            print(line, flush=True)

    def pushes(self):
        return []

    def _packet(self, command, flags, value, packet_id=None, codecs=None):
        if packet_id is None:
            self.next_id += 1
            packet_id = self.next_id
        return {"op": "data", "src": self.src, "dst": self.dst, "id": packet_id, "prio": 1, "flags": flags,
                "codecs": codecs or self.codecs, "content": IM, "command": command, "object": ro.encode(value).hex()}

    def _greeting(self):
        roster = {COMPLETE: True, ROSTER: [{USER: BUDDY, NICK: "Bob", TO_SUB: 1, FROM_SUB: 1}]}
        presence = {USER: BUDDY, RESOURCE: "phone", PRESENCE: 1, STATUS: "here", HASH: AVATAR_HASH}
        message = {FROM: BUDDY, TO: "ann", BODY: "hello from bob", TIMESTAMP: ro.DateTime(SERVER_TIME)}
        return [self._packet(10, ACK_WANTED, {GATEWAY: 1}),
                self._packet(15, REQUEST, roster),
                self._packet(11, REQUEST, presence),
                self._packet(13, REQUEST, message),
                self._packet(13, REQUEST, dict(message))]

    @staticmethod
    def _describe(command, value, kind):
        if kind in ("response", "ack"):
            error = value.get(ERROR) if isinstance(value, dict) else None
            return "error=%d" % (error.code if isinstance(error, ro.Error) else 0)
        if command == 8:
            return "mode=%d reset=%d" % (value.get(MODE, -1), 1 if value.get(RESET) else 0)
        if command == 13:
            return "to=%s body=%s" % (value.get(TO), str(value.get(BODY)).replace(" ", "_"))
        if command == 11:
            return "user=%s presence=%d status=%s" % (value.get(USER), value.get(PRESENCE, -1),
                                                      str(value.get(STATUS)).replace(" ", "_"))
        if command == 17:
            return "user=%s" % value.get(USER)
        if command == 15:
            entries = value.get(ROSTER) or []
            return "roster=%s delete=%d" % (",".join(str(e.get(USER)) for e in entries),
                                            1 if any(e.get(DELETE) for e in entries) else 0)
        return ""

    def again(self, held):
        """The gateway's requests still unanswered that the device does not
        hold (ids not in held), to be sent again as they were."""
        out = [packet for packet_id, packet in sorted(self.awaiting.items()) if packet_id not in held]
        for packet in out:
            self._say("im-again command=%d id=%d" % (packet["command"], packet["id"]))
        return out

    def answer(self, p):
        if p["op"] == "ack":
            self._say("im in=ack command=0")
            return []
        if p["op"] != "data" or p["content"] != IM:
            return []
        self.src, self.dst, self.codecs = p["dst"], p["src"], p["codecs"]
        flags = p["flags"]
        kind = "request" if flags & REQUEST else "response" if flags & RESPONSE else "data"
        try:
            value, _ = ro.decode(bytes.fromhex(p["object"]))
        except ValueError as e:
            self._say("im in=%s command=%d error=%s" % (kind, p["command"], str(e).replace(" ", "_")))
            return []
        self._say("im in=%s command=%d %s" % (kind, p["command"], self._describe(p["command"], value, kind)))
        if kind == "response":
            self.awaiting.pop(p["id"], None)
        if kind != "request":
            return []
        command = p["command"]
        answer = {USER: value.get(USER), HASH: AVATAR_HASH, IMAGE_TYPE: "image/png", IMAGE: PICTURE} \
            if command == 17 else {}
        out = [self._packet(command + 1, RESPONSE, answer, p["id"], p["codecs"])]
        if command == 13 and value.get(TO) == BUDDY and str(value.get(BODY)).startswith("reply:"):
            self.next_time += 1000
            out.append(self._packet(13, REQUEST, {FROM: BUDDY, TO: "ann", TIMESTAMP: ro.DateTime(self.next_time),
                                                  BODY: "bob's reply to" + str(value.get(BODY))[len("reply:"):]}))
        if command == 8 and value.get(MODE, 0) != 0:
            # A device that asks for a reset (it lost its IM state) gets the
            # roster and the presence again; the message went once.
            again = self._greeting()[:3] if value.get(RESET) else self._greeting()[:1]
            out += again if self.greeted else self._greeting()
            self.greeted = True
        self.awaiting.update((q["id"], q) for q in out if q["flags"] & REQUEST)
        return out
