"""The relay's sync data role for an account endpoint: the server side of
the account's sync services (mail 256, calendar 257, contacts 258), written
from the sync package's description (sync_codec).

Configuration ("sync" of the content file):
  "refuse": n        the device's first n sync requests have every item
                     refused with a temporary failure (0xC0010011);
                     {"256": n, ...} counts the requests of each service
  "reject": {"256": [k, ...], ...}
                     the k-th requests of a service (counted from 1, the
                     refused ones included) have every item refused for
                     good (0xC0010002)
  "unanswered": {"258": [k, ...], ...}
                     the k-th requests of a service (counted as for
                     "reject") are taken but never answered: the link is
                     closed right after, as if the answer were lost with it
  "push": {"256": [package, ...], ...}
                     packages sent to the device as requests after the
                     answer to its first sync packet of the service (a
                     request, or data such as a check for updates: its
                     service runs by then); sync_server's package form:
                     {"type": n, "changes": n, "items": [item dicts]}
  "push_at": {"256": k, ...}
                     the packages of a service go after its k-th sync
                     packet instead (counted from 1, requests and data
                     alike): a push that comes later than the first sync

A pushed package waits for the device's results: one still unanswered when
a new link's status exchange shows that the device does not hold it (the
results were lost with the old link) is sent again, under its id, and
logged as "sync-again <content> id=<id>".

The device's sync requests are answered under their id with a results
package (a result per item: 0, or the temporary failure while refusing);
its data that asks for it is acknowledged. As a server keeps one item per
id, an item that comes again (an add of an id it holds, or the change it
took last under the id, the same update type, local count and data: a
change resent because its answer never came) is answered again but not
taken again: it is left out of the request's
"sync-accepted" line and logged as repeated. A check for updates when nothing
is left to push is answered, as a server without news answers it, with an
updates package holding no item, marked end of data, under the service's
change count. Events, one a line:
  "sync-accepted <content> <description>"  a request whose items were taken
  "sync-refused <content> <description>"   a request whose items were refused
  "sync-rejected <content> <description>"  a request whose items were refused for good
  "sync-repeated <content> ids=<id>,..."    items of a request taken before, as they were
  "sync-unanswered <content> <description>" a request taken and left unanswered
  "sync-results <content> <description>"   the device's results for a push
  "sync-data <content> <description>"      data of the device (a check for updates)
  "sync-pushed <content> <count>"          the packages pushed for a service
where a description is sync_codec.describe of the package.
"""

import hashlib

import sync_codec as sc

CONTENTS = (256, 257, 258)
REQUEST, RESPONSE, ACK_WANTED = 0x010, 0x020, 0x001
CHECK_FOR_UPDATES, END_OF_DATA = 8, 0x002
ADD, DELETE = 1, 3
TEMPORARY_FAILURE = 0xC0010011
PERMANENT_FAILURE = 0xC0010002


class Sync:
    def __init__(self, events, config=None):
        config = config or {}
        self.events = events
        refuse = config.get("refuse", 0)
        # Requests to refuse: one count for all services (key None) or one
        # per service.
        self.refuse = {int(k): int(v) for k, v in refuse.items()} if isinstance(refuse, dict) else {None: int(refuse)}
        self.reject = {int(k): set(v) for k, v in config.get("reject", {}).items()}
        self.unanswered = {int(k): set(v) for k, v in config.get("unanswered", {}).items()}
        # Per service and id, the update type and the mark of the change
        # taken last.
        self.taken = {}
        # Set when the link is to be closed (an answer lost with it).
        self.cut = False
        self.requests = {}
        self.push = {int(k): v for k, v in config.get("push", {}).items()}
        self.push_at = {int(k): int(v) for k, v in config.get("push_at", {}).items()}
        # The sync packets of the device so far, by service.
        self.packets = {}
        self.next_id = 8000
        # The server's change count of each service, as its last push said.
        self.changes = {}
        # The services whose packages were pushed.
        self.pushed = set()
        # The pushed packages the device has not answered, by id.
        self.awaiting = {}

    def state(self):
        """What the sync role keeps between runs (relay_state): the services
        whose packages went, each service's change count and the request
        counts that the refusals go by."""
        return {"pushed": sorted(self.pushed), "changes": {str(k): v for k, v in self.changes.items()},
                "requests": {str(k): v for k, v in self.requests.items()},
                "refuse": {"all" if k is None else str(k): v for k, v in self.refuse.items()}, "next_id": self.next_id,
                "taken": {str(k): v for k, v in self.taken.items()}, "awaiting": list(self.awaiting.values()),
                "packets": {str(k): v for k, v in self.packets.items()}}

    def restore(self, kept):
        self.pushed = set(int(c) for c in kept.get("pushed", []))
        for c in self.pushed:
            self.push.pop(c, None)
        self.changes = {int(k): v for k, v in kept.get("changes", {}).items()}
        self.requests = {int(k): v for k, v in kept.get("requests", {}).items()}
        self.refuse.update({None if k == "all" else int(k): v for k, v in kept.get("refuse", {}).items()})
        self.next_id = int(kept.get("next_id", self.next_id))
        self.taken = {int(k): dict(v) for k, v in kept.get("taken", {}).items()}
        self.awaiting = {q["id"]: q for q in kept.get("awaiting", [])}
        self.packets = {int(k): v for k, v in kept.get("packets", {}).items()}

    def again(self, held, key):
        """The pushed packages still unanswered that the device does not
        hold (ids not in held), to be sent again as they were."""
        out = [(packet, key) for packet_id, packet in sorted(self.awaiting.items()) if packet_id not in held]
        for packet, _ in out:
            self.events.append("sync-again %d id=%d" % (packet["content"], packet["id"]))
        return out

    def handle(self, p, key):
        """Answers, as (packet, key) pairs, to a sync packet of the device."""
        kind = "request" if p["flags"] & REQUEST else "response" if p["flags"] & RESPONSE else "data"
        if kind != "response":
            self.packets[p["content"]] = self.packets.get(p["content"], 0) + 1
        try:
            value, _ = sc.read(bytes.fromhex(p.get("object", "")))
            text = sc.describe(value)
        except sc.SyncFormatError as e:
            self.events.append("sync-bad %d %s" % (p["content"], str(e).replace(" ", "_")))
            return []
        if kind == "response":
            self.events.append("sync-results %d %s" % (p["content"], text))
            self.awaiting.pop(p["id"], None)
            return []
        if kind == "data":
            # A check for updates, for instance: acknowledged, then the pushes.
            self.events.append("sync-data %d %s" % (p["content"], text))
            ack = [({"op": "ack", "src": p["dst"], "dst": p["src"], "ids": [p["id"]]}, key)] \
                if p["flags"] & ACK_WANTED else []
            pushes = self._pushes(p["content"], p, key)
            if not pushes and sc.number(value, sc.PACKAGE_TYPE) == CHECK_FOR_UPDATES:
                pushes = [self._nothing_new(p, key)]
            return ack + pushes
        verdict, code = "accepted", 0
        ordinal = self.requests[p["content"]] = self.requests.get(p["content"], 0) + 1
        counter = p["content"] if p["content"] in self.refuse else None
        if self.refuse.get(counter, 0) > 0:
            self.refuse[counter] -= 1
            verdict, code = "refused", TEMPORARY_FAILURE
        elif ordinal in self.reject.get(p["content"], ()):
            verdict, code = "rejected", PERMANENT_FAILURE
        if verdict == "accepted":
            text = self._take(p["content"], value)
        if text is not None:
            self.events.append("sync-%s %d %s" % (verdict, p["content"], text))
        if ordinal in self.unanswered.get(p["content"], ()):
            self.events.append("sync-unanswered %d %s" % (p["content"], sc.describe(value)))
            self.cut = True
            return []
        results = [sc.result_for(i, code) for i in sc.items_of(value)]
        package = sc.package(sc.RESULTS_TYPE, results, sc.number(value, sc.CHANGE_COUNT))
        answer = {"op": "data", "src": p["dst"], "dst": p["src"], "id": p["id"], "prio": 1, "flags": RESPONSE,
                  "codecs": p["codecs"], "content": p["content"], "command": sc.RESULTS_TYPE,
                  "object": sc.write(package).hex()}
        return [(answer, key)] + self._pushes(p["content"], p, key)

    @staticmethod
    def _mark(item):
        """What makes an item the same change: its update type, local count
        and data."""
        fields = [sc.get(item, key, ("int", 0)) for key in (sc.UPDATE_TYPE, sc.LOCAL_COUNT, sc.ITEM_DATA)]
        return hashlib.sha1(sc.write(("list", fields))).hexdigest()

    def _take(self, service, value):
        """Keeps the request's items by id; the description of the items
        taken now (None when every one was taken before, as it was)."""
        kept = self.taken.setdefault(service, {})
        fresh, repeated = [], []
        for item in sc.items_of(value):
            sync_id, op, mark = str(sc.number(item, sc.SYNC_ID)), sc.number(item, sc.UPDATE_TYPE), self._mark(item)
            held = kept.get(sync_id)
            # An add of an item held (not deleted) is the same item again,
            # whatever its data now; another change is again when it is the
            # change taken last.
            again = held is not None and ((op == ADD and held[0] != DELETE) or held[1] == mark)
            kept[sync_id] = [held[0] if again and op == ADD else op, mark]
            (repeated if again else fresh).append(item)
        repeated = [sc.number(item, sc.SYNC_ID) for item in repeated]
        if repeated:
            self.events.append("sync-repeated %d ids=%s" % (service, ",".join("%x" % i for i in repeated)))
        if repeated and not fresh:
            return None
        return sc.describe(sc.package(sc.number(value, sc.PACKAGE_TYPE), fresh, sc.number(value, sc.CHANGE_COUNT),
                                      sc.number(value, sc.PACKAGE_FLAGS), transaction=sc.number(value, sc.TRANSACTION_ID),
                                      remaining=sc.number(value, sc.REMAINING)))

    def _pushes(self, service, p, key):
        """The packages pushed for the service, once, from its push_at-th
        packet on."""
        if self.packets.get(service, 0) < self.push_at.get(service, 1):
            return []
        packages = self.push.pop(service, [])
        out = []
        for pkg in packages:
            value = sc.package(pkg["type"], [sc.item(i) for i in pkg.get("items", [])], pkg.get("changes", 0),
                               pkg.get("flags", 0))
            self.next_id += 1
            out.append(({"op": "data", "src": p["dst"], "dst": p["src"], "id": self.next_id, "prio": 1,
                         "flags": REQUEST, "codecs": p["codecs"], "content": service, "command": pkg["type"],
                         "object": sc.write(value).hex()}, key))
            self.awaiting[self.next_id] = out[-1][0]
        if packages:
            self.pushed.add(service)
            self.changes[service] = packages[-1].get("changes", 0)
            self.events.append("sync-pushed %d %d" % (service, len(packages)))
        return out

    def _nothing_new(self, p, key):
        """An updates package without items that ends the device's check."""
        value = sc.package(sc.UPDATES_TYPE, [], self.changes.get(p["content"], 0), END_OF_DATA)
        self.next_id += 1
        return ({"op": "data", "src": p["dst"], "dst": p["src"], "id": self.next_id, "prio": 1, "flags": REQUEST,
                 "codecs": p["codecs"], "content": p["content"], "command": sc.UPDATES_TYPE,
                 "object": sc.write(value).hex()}, key)
