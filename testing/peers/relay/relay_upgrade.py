"""The relay's upgrade service for `serve --mode provision` (host 7,
content 7), written from the upgrade check's description: a check (command
1, the running versions as records {0 major, 1 build high, 2 build low,
3 branch}) is answered (command 2) with an optional update to version
9.0.1 [0] (binary and brand) in one resource (id 77) of 1000 bytes. A
running build low of 1 to 5 asks for another answer: 1 a forced update, 2
an optional one (both to 9.0.1), 3 no update, 4 a refusal (error 500), 5 an "update" to the older
version 2.0.0. Each check is logged as the event
"upgrade-check <major>.<build high>.<build low> silent=<flag>".
Outside the provision mode the relay answers every check with "no update"
(handle_no_update), so that the check a device makes after each connect ends.
"""

import relay_objects as ro

UPGRADE = 7
UPGRADE_HOST = 7
RESPONSE = 0x020


def handle(p, events):
    """Answers to an upgrade check; None when p is not one."""
    if p.get("op") != "data" or p.get("content") != UPGRADE:
        return None
    record, _ = ro.decode(bytes.fromhex(p.get("object", "")))
    binary = record.get(1, {})
    events.append("upgrade-check %d.%d.%d silent=%d" % (binary.get(0, 0), binary.get(1, 0), binary.get(2, 0),
                                                        1 if record.get(6) else 0))
    if p["command"] != 1:
        return []
    ok, newer, older = ro.Error(0, 0, None), {0: 9, 1: 0, 2: 1, 3: 0}, {0: 2, 1: 0, 2: 0, 3: 0}
    answers = {1: {0: ok, 1: newer, 2: newer, 3: 0, 4: [ro.Long(77)], 5: 1000},
               2: {0: ok, 1: newer, 2: newer, 3: 2, 4: [ro.Long(77)], 5: 1000},
               3: {0: ok},
               4: {0: ro.Error(500, 0xC0010004, "upgrade service unavailable")},
               5: {0: ok, 1: older, 2: older, 3: 1, 4: [ro.Long(78)], 5: 1000}}
    answer = answers.get(binary.get(2, 0), {0: ok, 1: newer, 2: newer, 3: 1, 4: [ro.Long(77)], 5: 1000})
    return [{"op": "data", "src": p["dst"], "dst": p["src"], "id": p["id"], "prio": 1, "flags": RESPONSE,
             "codecs": p["codecs"], "content": UPGRADE, "command": 2, "object": ro.encode(answer).hex()}]


def handle_no_update(p, events):
    """The answer "no update" to an upgrade check; None when p is not one."""
    if p.get("op") != "data" or p.get("content") != UPGRADE or p.get("command") != 1 or \
            p.get("dst", [0, 0])[1] != UPGRADE_HOST:
        return None
    events.append("upgrade-check")
    return [{"op": "data", "src": p["dst"], "dst": p["src"], "id": p["id"], "prio": 1, "flags": RESPONSE,
             "codecs": p["codecs"], "content": UPGRADE, "command": 2, "object": ro.encode({0: ro.Error(0, 0, None)}).hex()}]
