"""The relay's data-transfer role (transport content 254) for `serve
--transfers FILE`, in any mode: the peer side of the device's chunked
downloads and uploads, written from the data-transfer message description.

A message is an integer-keyed map: 1 content id (short), 2 object id,
3 object info, 4 error, 5 total size, 6 offset, 7 size, 8 last chunk,
9 data (blob), 10 complete. Requests and their answers (success = request
+ 1, failure = request + 2): 1 download info, 4 download chunk, 7 download
cancel, 10 upload info, 13 upload chunk, 16 upload cancel.

FILE is a JSON object:
  {"objects": [{"sync_id": n, "name": "a.pdf", "file": PATH, "type": "..."},
               {"sync_id": n, "body": TEXT, "encoding": 1},
               {"resource_id": n, "file": PATH}],
   "uploads": DIR}
An object id naming a file (key 0x100C11) is an attachment, one without a
body of the mail with that sync id (key 0x100C01); a long integer id is a
resource of the relay's resource host (an upgrade package). A download's info is
the attachment's content type, or for a body the integer of its encoding
(1 UTF-8, 2 UTF-16LE; the body text is sent in it). Uploads are written
into DIR as "<sync id>-<file name>" (a body as "<sync id>-body"), first
under a ".part" name, renamed when every byte has come. An object with
"cut_at": OFFSET closes the link once, when the request for its chunk at
that offset arrives (unanswered), so that the device has to resume; with a
window of w chunks in flight, every chunk at least w chunks before it was
surely taken in by the device.

Every request is logged as one event (the event file of `serve --events`,
else stdout):
  "transfer info <id>", "transfer chunk <id> <offset> <size>",
  "transfer cancel <id>", "transfer upload-info <id> <total>",
  "transfer upload-chunk <id> <offset> <size>", "transfer uploaded <file> <size>",
  "transfer upload-cancel <id>", "transfer cut"
where <id> is "<sync id>/<file name>", "<sync id>/body" or "resource/<id>".
"""

import json
import os
import re

import relay_objects as ro

TRANSFER = 254
REQUEST, RESPONSE = 0x010, 0x020
SYNC_ID, FILE_NAME = 0x100C01, 0x100C11
CONTENT, OBJECT, INFO, ERROR, TOTAL, OFFSET, SIZE, LAST, DATA, COMPLETE = range(1, 11)
NOT_FOUND, INVALID = 0xC0010005, 0xC0010002


def _label(oid):
    if isinstance(oid, ro.Long):
        return "resource/%d" % oid
    if not isinstance(oid, dict):
        return "?"
    return "%d/%s" % (oid.get(SYNC_ID, 0), oid.get(FILE_NAME) or "body")


def _covered(state):
    """Whether the chunks taken in (offset -> size) cover the whole object."""
    end = 0
    for offset in sorted(state["have"]):
        if offset > end:
            return False
        end = max(end, offset + state["have"][offset])
    return end >= state["total"]


class Transfers:
    def __init__(self, path, events=None):
        config = json.load(open(path))
        self.objects = config.get("objects", [])
        self.uploads = config.get("uploads")
        self.cut_due = False
        self.events = events
        self.received = {}     # upload label -> {"total", "have": {offset: size}}

    def _event(self, text):
        if self.events is not None:
            self.events.append("transfer " + text)
        else:
            print("transfer " + text, flush=True)

    def _find(self, oid):
        if isinstance(oid, ro.Long):
            return next((o for o in self.objects if o.get("resource_id") == oid), None)
        if not isinstance(oid, dict):
            return None
        for o in self.objects:
            if o.get("sync_id") == oid.get(SYNC_ID) and o.get("name") == oid.get(FILE_NAME):
                return o
        return None

    @staticmethod
    def _bytes(o):
        if "body" in o:
            return o["body"].encode("utf-16-le" if o.get("encoding", 1) == 2 else "utf-8")
        with open(o["file"], "rb") as f:
            return f.read()

    def _upload_path(self, oid):
        # Names from the device never leave the upload folder.
        name = re.sub(r"[^A-Za-z0-9._-]", "_", os.path.basename(oid.get(FILE_NAME) or "body")).lstrip(".") or "_"
        return os.path.join(self.uploads, "%d-%s" % (oid.get(SYNC_ID, 0), name))

    def uploading(self, sync_id):
        """Whether an upload of the mail with that sync id is under way."""
        return any(label.split("/", 1)[0] == str(sync_id) for label in self.received)

    def cut_now(self):
        """True once, when the link is to be closed now."""
        if not self.cut_due:
            return False
        self.cut_due = False
        self._event("cut")
        return True

    def handle(self, p):
        """The answers to a data-transfer packet; None for other content."""
        if p.get("op") != "data" or p.get("content") != TRANSFER:
            return None
        if not p["flags"] & REQUEST:
            return []
        try:
            message, _ = ro.decode(bytes.fromhex(p["object"]))
        except ValueError:
            return []
        if not isinstance(message, dict):
            return []
        command, out = self._answer(p["command"], message)
        if command is None:
            return []
        out[CONTENT] = ro.Short(message.get(CONTENT, 0))
        return [{"op": "data", "src": p["dst"], "dst": p["src"], "id": p["id"], "prio": 1, "flags": RESPONSE,
                 "codecs": p["codecs"], "content": TRANSFER, "command": command, "object": ro.encode(out).hex()}]

    def _answer(self, command, m):
        oid = m.get(OBJECT)
        label = _label(oid)
        if command in (1, 4, 7):
            o = self._find(oid)
            self._event({1: "info %s", 4: "chunk %s %d %d", 7: "cancel %s"}[command] %
                        ((label,) if command != 4 else (label, m.get(OFFSET, -1), m.get(SIZE, -1))))
            if o is None:
                return command + 2, {ERROR: ro.Error(100, NOT_FOUND, "No such object")}
            data = self._bytes(o)
            if command == 1:
                info = o.get("encoding", 1) if "body" in o else o.get("type", "application/octet-stream")
                return 2, {TOTAL: len(data), INFO: info}
            if command == 7:
                return 8, {}
            offset, size = m.get(OFFSET, -1), m.get(SIZE, -1)
            if offset < 0 or size < 0 or offset > len(data):
                return 6, {ERROR: ro.Error(100, INVALID, "Bad chunk")}
            if offset == o.get("cut_at") and not o.get("was_cut"):
                o["was_cut"] = self.cut_due = True
                return None, None
            chunk = data[offset:offset + size]
            return 5, {TOTAL: len(data), DATA: chunk, LAST: offset + len(chunk) >= len(data)}
        if command in (10, 13, 16):
            return self._upload(command, oid, label, m)
        return command + 2 if command in range(1, 17) else 0, {ERROR: ro.Error(100, INVALID, "Bad command")}

    def _upload(self, command, oid, label, m):
        if not self.uploads or not isinstance(oid, dict):
            return command + 2, {ERROR: ro.Error(100, NOT_FOUND, "No upload folder")}
        path = self._upload_path(oid)
        part = path + ".part"
        if command == 16:
            self._event("upload-cancel %s" % label)
            self.received.pop(label, None)
            if os.path.exists(part):
                os.unlink(part)
            return 17, {}
        total = m.get(TOTAL, -1)
        if command == 10:
            self._event("upload-info %s %d" % (label, total))
            if total < 0:
                return 12, {ERROR: ro.Error(100, INVALID, "No size")}
            with open(part, "wb") as f:
                f.truncate(total)
            self.received[label] = {"total": total, "have": {}}
            return 11, {COMPLETE: self._finish(label, path) if total == 0 else False}
        data, offset = m.get(DATA) or b"", m.get(OFFSET, -1)
        self._event("upload-chunk %s %d %d" % (label, offset, len(data)))
        state = self.received.get(label)
        if state is None or offset < 0 or offset + len(data) > state["total"]:
            return 15, {ERROR: ro.Error(100, INVALID, "Chunk outside the object")}
        with open(part, "r+b") as f:
            f.seek(offset)
            f.write(data)
        state["have"][offset] = len(data)
        return 14, {COMPLETE: self._finish(label, path) if _covered(state) else False}

    def _finish(self, label, path):
        os.replace(path + ".part", path)
        self._event("uploaded %s %d" % (os.path.basename(path), os.path.getsize(path)))
        self.received.pop(label, None)
        return True
