"""The emulator's sync mode: a server of one sync service on the relay link.

--push FILE: a JSON object {"src": [noc, host], "dst": [noc, host],
  "codecs": [...], "packages": [...]} whose packages are sent, in order, as
  requests right after the first connection is made (a later connection
  of the same run gets no pushes). A package is {"content": n,
  "type": n, "changes": n, "items": [item dicts of sync_codec.item]}.

Every sync package that arrives (request, response or data) is printed
(or, with an event log, appended to it) as
"sync in=<kind> content=<n> command=<n> " + sync_codec.describe. A request
is answered by a response under its id carrying a results package with a
success for each of its items (with a transfer role, "queued" 0x00010003
for an item whose uploads it is still taking in); data that asks for it is
acknowledged.
"""

import json

import sync_codec as sc

REQUEST, RESPONSE, ACK_REQUESTED = 0x010, 0x020, 0x001
QUEUED = 0x00010003


class SyncServer:
    def __init__(self, push_file):
        self.push = json.load(open(push_file)) if push_file else None
        self.next_id = 1000
        self.pushed = False
        self.events = None   # an event log taking the lines instead of stdout
        self.transfers = None  # the relay's transfer role, when it has one

    def pushes(self):
        if not self.push or self.pushed:
            return []
        self.pushed = True
        out = []
        for pkg in self.push["packages"]:
            value = sc.package(pkg["type"], [sc.item(i) for i in pkg.get("items", [])], pkg.get("changes", 0))
            self.next_id += 1
            out.append({"op": "data", "src": self.push["src"], "dst": self.push["dst"], "id": self.next_id,
                        "prio": 1, "flags": REQUEST, "codecs": self.push.get("codecs", [32, 64, 97, 96]),
                        "content": pkg["content"], "command": pkg["type"], "object": sc.write(value).hex()})
        return out

    def answer(self, p):
        if p["op"] != "data":
            return []
        flags = p["flags"]
        kind = "request" if flags & REQUEST else "response" if flags & RESPONSE else "data"
        try:
            value, _ = sc.read(bytes.fromhex(p["object"]))
            text = sc.describe(value)
        except sc.SyncFormatError as e:
            value, text = None, "sync=%s" % str(e).replace(" ", "_")
        line = "sync in=%s content=%d command=%d %s" % (kind, p["content"], p["command"], text)
        if self.events is not None:
            self.events.append(line)
        else:
            print(line, flush=True)
        src, dst = p["dst"], p["src"]
        if kind == "request":
            items = sc.items_of(value) if value else []
            results = [sc.result_for(i, QUEUED if self._uploading(i) else 0) for i in items]
            pkg = sc.package(sc.RESULTS_TYPE, results, sc.number(value, sc.CHANGE_COUNT) if value else 0)
            return [{"op": "data", "src": src, "dst": dst, "id": p["id"], "prio": 1, "flags": RESPONSE,
                     "codecs": p["codecs"], "content": p["content"], "command": sc.RESULTS_TYPE,
                     "object": sc.write(pkg).hex()}]
        if flags & ACK_REQUESTED:
            return [{"op": "ack", "src": src, "dst": dst, "ids": [p["id"]]}]
        return []

    def _uploading(self, item):
        sync_id = sc.number(item, sc.SYNC_ID) if item[0] == "intmap" else None
        return self.transfers is not None and sync_id is not None and self.transfers.uploading(sync_id)
