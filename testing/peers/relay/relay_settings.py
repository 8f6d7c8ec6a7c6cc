"""The relay's settings role for an account endpoint (content 255), written
from the account service message's description.

A message (the payload of a settings packet; requests and responses alike):
  version (1 byte, 0), then four lists, each a 2-byte count and its entries:
  advertised services and service states (service 2 bytes, state 1 byte),
  limits (setting, low object, high object) and values (setting, object,
  flags 2 bytes); a setting is service (2), context (4), property (4).
  Objects are in the binary value form (sync_codec), numbers big-endian.

The device's requests are answered under their id: advertised services with
the account's own list (each enabled once the device asked for it), every
requested service state as asked (a service of the "refuse" list as 0,
disabled), every value accepted (flags 0x20, the confidential bit kept).
Once a service is first enabled, the relay sends its own request with the
values the configuration forces on it ("forced": {service: {property:
value}}, each with flag 0x01). Events, one a line:
  "settings-request <description>"   a request of the device
  "settings-response <description>"  the device's answer to the relay's request
  "settings-enabled <service>"       a service first enabled
where a description is "adv=<s>:<st>,... states=<s>:<st>,...
values=<s>:<context>:<property>/<flags hex>,...".
"""

import struct

import sync_codec as sc

SETTINGS = 255
REQUEST, RESPONSE, ACK_WANTED = 0x010, 0x020, 0x001
ACCEPTED, REJECTED_FLAG, FORCED, CONFIDENTIAL = 0x20, 0x01, 0x01, 0x80


class SettingsFormatError(Exception):
    pass


def _take(data, at, n):
    if at + n > len(data):
        raise SettingsFormatError("message ends early")
    return data[at:at + n], at + n


def _object(data, at):
    try:
        value, used = sc.read(data[at:])
    except sc.SyncFormatError as e:
        raise SettingsFormatError(str(e))
    return value, at + used


def read_message(data):
    """A message as a dict of four lists: adv and states of (service, state),
    limits of ((service, context, property), low, high) and values of
    ((service, context, property), value, flags)."""
    head, at = _take(data, 0, 1)
    if head[0] != 0:
        raise SettingsFormatError("version %d" % head[0])
    out = {"adv": [], "states": [], "limits": [], "values": []}
    for name in ("adv", "states"):
        raw, at = _take(data, at, 2)
        for _ in range(struct.unpack(">H", raw)[0]):
            entry, at = _take(data, at, 3)
            out[name].append(struct.unpack(">HB", entry))
    for name in ("limits", "values"):
        raw, at = _take(data, at, 2)
        for _ in range(struct.unpack(">H", raw)[0]):
            entry, at = _take(data, at, 10)
            setting = struct.unpack(">HII", entry)
            first, at = _object(data, at)
            if name == "limits":
                second, at = _object(data, at)
                out[name].append((setting, first, second))
            else:
                raw_flags, at = _take(data, at, 2)
                out[name].append((setting, first, struct.unpack(">H", raw_flags)[0]))
    return out


def write_message(m):
    out = b"\0"
    for name in ("adv", "states"):
        entries = m.get(name, [])
        out += struct.pack(">H", len(entries)) + b"".join(struct.pack(">HB", s, st) for s, st in entries)
    limits = m.get("limits", [])
    out += struct.pack(">H", len(limits))
    for setting, low, high in limits:
        out += struct.pack(">HII", *setting) + sc.write(low) + sc.write(high)
    values = m.get("values", [])
    out += struct.pack(">H", len(values))
    for setting, value, flags in values:
        out += struct.pack(">HII", *setting) + sc.write(value) + struct.pack(">H", flags)
    return out


def describe(m):
    return "adv=%s states=%s values=%s" % (
        ",".join("%d:%d" % e for e in m["adv"]), ",".join("%d:%d" % e for e in m["states"]),
        ",".join("%d:%d:%d/%x" % (s[0], s[1], s[2], f) for s, _, f in m["values"]))


def json_value(v):
    """A forced value from the configuration: true/false, an int, a string."""
    if isinstance(v, bool):
        return ("bool", v)
    if isinstance(v, int):
        return ("int", v)
    return ("string", str(v))


class Settings:
    OFFERED = (256, 257, 258, 283)

    def __init__(self, events, offered=OFFERED, refuse=(), forced=None):
        self.events = events
        self.offered = list(offered)
        self.refuse = set(refuse)
        self.forced = {int(s): {int(p): json_value(v) for p, v in props.items()}
                       for s, props in (forced or {}).items()}
        self.enabled = set()
        self.next_id = 7000

    def state(self):
        """What the settings role keeps between runs (relay_state)."""
        return {"enabled": sorted(self.enabled), "next_id": self.next_id}

    def restore(self, kept):
        self.enabled = set(int(s) for s in kept.get("enabled", []))
        self.next_id = int(kept.get("next_id", self.next_id))

    def handle(self, p, key):
        """Answers, as (packet, key) pairs, to a settings packet of the device."""
        try:
            message = read_message(bytes.fromhex(p.get("object", "")))
        except SettingsFormatError as e:
            self.events.append("settings-bad %s" % str(e).replace(" ", "_"))
            return []
        if p["flags"] & RESPONSE:
            self.events.append("settings-response " + describe(message))
            return []
        if not p["flags"] & REQUEST:
            return []
        self.events.append("settings-request " + describe(message))
        answer = {"states": [], "values": []}
        fresh = []
        for service, state in message["states"]:
            granted = 0 if service in self.refuse else state
            answer["states"].append((service, granted))
            if granted == 1 and service not in self.enabled:
                self.enabled.add(service)
                fresh.append(service)
            elif granted == 0:
                self.enabled.discard(service)
        if message["adv"]:
            answer["adv"] = [(s, 1 if s in self.enabled else 0) for s in self.offered]
        for setting, value, flags in message["values"]:
            answer["values"].append((setting, value, ACCEPTED | (flags & CONFIDENTIAL)))
        out = [(self._packet(p["dst"], p["src"], p["id"], RESPONSE, p["codecs"], answer), key)]
        for service in fresh:
            self.events.append("settings-enabled %d" % service)
            forced = self.forced.get(service)
            if forced:
                self.next_id += 1
                values = [((service, 0, prop), value, FORCED) for prop, value in sorted(forced.items())]
                out.append((self._packet(p["dst"], p["src"], self.next_id, REQUEST | ACK_WANTED, p["codecs"],
                                         {"values": values}), key))
        return out

    @staticmethod
    def _packet(src, dst, packet_id, flags, codecs, message):
        return {"op": "data", "src": src, "dst": dst, "id": packet_id, "prio": 1, "flags": flags,
                "codecs": codecs, "content": SETTINGS, "command": 0, "object": write_message(message).hex()}
