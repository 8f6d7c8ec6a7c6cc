"""The relay's billing service for `serve --mode provision` (host 7,
content 286), written from the billing exchange's description.

Requests and the answers given:
  1 show advice of charge {0: brand, 1: number, 2: value}
    -> 2 {0: no error, 1: true, 2: "Charge: <value> units"}
  3 purchase {0: brand, 1: number, 2: value, 3: text} -> 4 {0: no error, 1: true}
  5 purchase advice of charge {} -> 6 {0: no error, 1: "Purchases are billed monthly"}
Every request is logged as the event "billing <command> <number> <text>".
"""

import relay_objects as ro

BILLING = 0x11E
RESPONSE = 0x020


def handle(p, events):
    """Answers to a billing request; None when p is not one."""
    if p.get("op") != "data" or p.get("content") != BILLING:
        return None
    record, _ = ro.decode(bytes.fromhex(p.get("object", "")))
    events.append("billing %d %s %s" % (p["command"], record.get(1, "-"), record.get(3, "-")))
    ok = ro.Error(0, 0, None)
    answers = {1: (2, {0: ok, 1: True, 2: "Charge: %d units" % record.get(2, 0)}),
               3: (4, {0: ok, 1: True}),
               5: (6, {0: ok, 1: "Purchases are billed monthly"})}
    if p["command"] not in answers:
        return []
    command, answer = answers[p["command"]]
    return [{"op": "data", "src": p["dst"], "dst": p["src"], "id": p["id"], "prio": 1, "flags": RESPONSE,
             "codecs": p["codecs"], "content": BILLING, "command": command, "object": ro.encode(answer).hex()}]
