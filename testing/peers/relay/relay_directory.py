"""The relay directory service's requests for `serve --mode provision`
(content 2), written from the directory exchange's description.

Requests (integer-keyed records) and the answers given (command + 1):
  1 available connectors {21: list, 87: list, 81: flag}
    -> {90: ["mail.example", "calendar.example"]}
  3 connector look-up {10: scope, 11: name} -> {10: scope, 16: NOC, 17: host};
    the name "unknown" -> {1: error 404}
  15 marketing mail {12: address} -> {}
  17 new ISP server {mail-server keys} -> {34: 77}
  23 URL validation {24: URL, 0x10280B: scope} -> {24: the URL, https};
    a URL with "invalid" in it -> {1: error 400}
  33 instance brand settings {5: brand} -> {0: names, 1: values}
Every request is logged as the event "directory <command> <detail>", the
detail being the name, address, host, URL or brand it carries.
The brand settings request is the one a device makes after every connect:
outside the provision mode the relay answers it too, with no settings for
the brand (handle_brand), so that the device's timings stay as they are.
A marketing mail to "mute-pings@relay.test" makes the relay leave the
device's pings unanswered from then on (a relay that stopped answering);
each ping left so is logged as "ping-unanswered".
"""

import relay_objects as ro

DIRECTORY = 2
DIRECTORY_HOST = 1
RESPONSE = 0x020
ISP_HOST = 0x101005
ACCOUNT_SCOPE = 0x10280B
FOUND_NOC, FOUND_HOST = 0x00000F, 0x00000777
MUTE_PINGS = "mute-pings@relay.test"
_muted = [False]
BRAND = {"client.keepalive_interval_max": "600", "client.inactivity_timeout": "1200"}


def _answer(command, record):
    if command == 1:
        return {90: ["mail.example", "calendar.example"]}, "flag=%d" % int(bool(record.get(81)))
    if command == 3:
        name = record.get(11, "")
        if name == "unknown":
            return {1: ro.Error(404, 0xC0010005, "no such connector")}, name
        return {10: record.get(10, ro.Short(0)), 16: FOUND_NOC, 17: FOUND_HOST}, name
    if command == 15:
        if record.get(12) == MUTE_PINGS:
            _muted[0] = True
        return {}, record.get(12, "-")
    if command == 17:
        return {34: 77}, record.get(ISP_HOST, "-")
    if command == 23:
        url = record.get(24, "")
        if "invalid" in url:
            return {1: ro.Error(400, 0xC0010002, "the URL cannot be reached")}, url
        return {24: "https://" + url.split("://")[-1]}, url
    if command == 33:
        return {0: list(BRAND), 1: list(BRAND.values())}, record.get(5, "-")
    return None, None


def handle_brand(p, events):
    """Answers to an instance brand settings request with no settings; None
    when p is not one."""
    if p.get("op") != "data" or p.get("content") != DIRECTORY or p.get("command") != 33 or \
            p.get("dst", [0, 0])[1] != DIRECTORY_HOST:
        return None
    record, _ = ro.decode(bytes.fromhex(p.get("object", "")))
    events.append("directory 33 %s" % record.get(5, "-"))
    return [{"op": "data", "src": p["dst"], "dst": p["src"], "id": p["id"], "prio": 1, "flags": RESPONSE,
             "codecs": p["codecs"], "content": DIRECTORY, "command": 34, "object": ro.encode({0: [], 1: []}).hex()}]


def handle(p, events):
    """Answers to a directory request; None when p is not one."""
    if p.get("op") == "ping" and _muted[0] and not p.get("ping_flags", 0) & 0x01:
        events.append("ping-unanswered")
        return []
    if p.get("op") != "data" or p.get("content") != DIRECTORY or not p.get("flags", 0) & 0x010:
        return None
    record, _ = ro.decode(bytes.fromhex(p.get("object", "")))
    answer, detail = _answer(p["command"], record)
    if answer is None:
        return []
    events.append("directory %d %s" % (p["command"], detail))
    return [{"op": "data", "src": p["dst"], "dst": p["src"], "id": p["id"], "prio": 1, "flags": RESPONSE,
             "codecs": p["codecs"], "content": DIRECTORY, "command": p["command"] + 1,
             "object": ro.encode(answer).hex()}]
