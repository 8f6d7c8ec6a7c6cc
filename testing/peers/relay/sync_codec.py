"""Reader and writer of the binary value form and of sync packages, written
from the format descriptions alone (no code shared with the engine).

A value is a (kind, data) pair:
  ("null", None) ("bool", b) ("short", n) ("int", n) ("long", n)
  ("string", text) ("datetime", ms) ("blob", bytes) ("list", [values])
  ("map", [(key value, value)]) ("intmap", [(key, value)])
  ("error", (code, result, description value, nested value))
  ("timezone", (twelve 16-bit fields))
Numbers are big-endian; an int-map keeps its entries in order.
"""

import struct

NULL = ("null", None)

# Keys of a sync package header and of its items.
VERSION, PACKAGE_TYPE, PACKAGE_FLAGS, SESSION_ID = 0x100C1C, 0x100C09, 0x100C0A, 0x100C0B
TRANSACTION_ID, CHANGE_COUNT, REMAINING, ITEM_LIST = 0x100C0C, 0x100C21, 0x100C20, 0x100C0D
SYNC_ID, LOCAL_COUNT, REMOTE_COUNT, UPDATE_TYPE = 0x100C01, 0x100C02, 0x100C03, 0x100C04
ITEM_DATA, DATA_FLAGS, DATA_TYPE, PARENT_ID = 0x100C05, 0x100C06, 0x100C18, 0x100C19
UPDATE_FLAGS = 0x100C08
RESULT, REMOTE_ITEM = 0x100C1E, 0x100C1F
RESULTS_TYPE, UPDATES_TYPE = 5, 2


class SyncFormatError(Exception):
    pass


def write(value):
    kind, data = value
    if kind == "null":
        return b"\x00"
    if kind == "bool":
        return b"\x01" if data else b"\x02"
    if kind == "short":
        return b"\x03" + struct.pack(">h", data)
    if kind == "int":
        return b"\x04" + struct.pack(">i", data)
    if kind == "long":
        return b"\x05" + struct.pack(">q", data)
    if kind == "string":
        text = data.encode("utf-8")
        return b"\x06\x01" + struct.pack(">I", len(text)) + text
    if kind == "datetime":
        return b"\x07" + struct.pack(">q", data)
    if kind == "blob":
        return b"\x08" + struct.pack(">I", len(data)) + data
    if kind == "list":
        return b"\x09" + struct.pack(">I", len(data)) + b"".join(write(v) for v in data)
    if kind == "map":
        return b"\x0a" + struct.pack(">I", len(data)) + b"".join(write(k) + write(v) for k, v in data)
    if kind == "intmap":
        return b"\x0b" + struct.pack(">I", len(data)) + b"".join(struct.pack(">I", k & 0xFFFFFFFF) + write(v)
                                                                 for k, v in data)
    if kind == "error":
        code, result, description, nested = data
        return b"\x0c" + struct.pack(">II", code, result) + write(description) + write(nested)
    if kind == "timezone":
        return b"\x0d" + struct.pack(">hHHhhhhHHhhh", *data)
    raise SyncFormatError("unknown kind %s" % kind)


class _Reader:
    def __init__(self, b):
        self.b, self.pos = b, 0

    def take(self, n):
        if self.pos + n > len(self.b):
            raise SyncFormatError("value ends early")
        out = self.b[self.pos:self.pos + n]
        self.pos += n
        return out

    def unpack(self, fmt):
        return struct.unpack(fmt, self.take(struct.calcsize(fmt)))

    def value(self):
        tag = self.take(1)[0]
        if tag == 0:
            return NULL
        if tag in (1, 2):
            return ("bool", tag == 1)
        if tag == 3:
            return ("short", self.unpack(">h")[0])
        if tag == 4:
            return ("int", self.unpack(">i")[0])
        if tag in (5, 7):
            return ("long" if tag == 5 else "datetime", self.unpack(">q")[0])
        if tag == 6:
            encoding, length = self.unpack(">BI")
            raw = self.take(length)
            codec = {1: "utf-8", 2: "utf-16-le", 3: "utf-16-be"}.get(encoding)
            if codec is None:
                raise SyncFormatError("string encoding %d" % encoding)
            return ("string", raw.decode(codec))
        if tag == 8:
            return ("blob", self.take(self.unpack(">I")[0]))
        if tag == 9:
            return ("list", [self.value() for _ in range(self.unpack(">I")[0])])
        if tag == 10:
            return ("map", [(self.value(), self.value()) for _ in range(self.unpack(">I")[0])])
        if tag == 11:
            entries = []
            for _ in range(self.unpack(">I")[0]):
                key = self.unpack(">i")[0]
                entries.append((key, self.value()))
            return ("intmap", entries)
        if tag == 12:
            code, result = self.unpack(">II")
            return ("error", (code, result, self.value(), self.value()))
        if tag == 13:
            return ("timezone", self.unpack(">hHHhhhhHHhhh"))
        return NULL  # an unknown tag reads as the null object


def read(b):
    """The first value of b and the number of bytes it took."""
    r = _Reader(b)
    v = r.value()
    return v, r.pos


def get(intmap, key, default=None):
    """The value of key in an int-map (the later one when it comes twice)."""
    found = default
    for k, v in intmap[1]:
        if k == key:
            found = v
    return found


def number(intmap, key, default=0):
    v = get(intmap, key)
    return v[1] if v is not None and v[0] in ("short", "int", "long") else default


# ---- sync packages ----

def data_value(v):
    """A value of an item's data from JSON: a string, an int, or a
    [kind, data] pair whose lists and int-maps hold such values in turn
    (an int-map's entries as [key, value] pairs)."""
    if isinstance(v, str):
        return ("string", v)
    if isinstance(v, int):
        return ("int", v)
    kind, data = v
    if kind == "blob" and isinstance(data, str):
        # A text given for a blob (a meeting's global id): its UTF-8 bytes.
        return ("blob", data.encode("utf-8"))
    if kind == "list":
        return ("list", [data_value(x) for x in data])
    if kind == "intmap":
        return ("intmap", [(int(k), data_value(x)) for k, x in data])
    return (kind, data)


def item(d):
    """A sync item from a dict: id, parent, op, lc, rc, dtype (101), flags
    (update flags), data (dict of int key -> value of data_value, marked
    complete unless "partial")."""
    entries = [(PARENT_ID, ("int", d.get("parent", 0))), (SYNC_ID, ("int", d["id"])),
               (DATA_TYPE, ("int", d.get("dtype", 101))), (LOCAL_COUNT, ("short", d.get("lc", 0))),
               (REMOTE_COUNT, ("short", d.get("rc", 0))), (UPDATE_TYPE, ("int", d["op"]))]
    if "flags" in d:
        entries.append((UPDATE_FLAGS, ("int", d["flags"])))
    if "data" in d:
        data = [(int(k), data_value(v)) for k, v in d["data"].items()]
        if not d.get("partial"):
            data.append((DATA_FLAGS, ("int", 1)))
        entries.append((ITEM_DATA, ("intmap", data)))
    return ("intmap", entries)


def result_for(received_item, code):
    """The result of one received item: update type 8, the code, and the
    item's id, parent and counters."""
    entries = [(UPDATE_TYPE, ("int", 8)), (RESULT, ("int", _signed(code)))]
    for key in (SYNC_ID, PARENT_ID, LOCAL_COUNT, REMOTE_COUNT):
        v = get(received_item, key)
        if v is not None:
            entries.append((key, v))
    return ("intmap", entries)


def package(ptype, items, change_count=0, flags=0, session=0, transaction=1, remaining=0):
    entries = [(VERSION, ("short", 1)), (PACKAGE_TYPE, ("short", ptype)), (PACKAGE_FLAGS, ("short", flags)),
               (SESSION_ID, ("short", session)), (TRANSACTION_ID, ("int", transaction)),
               (CHANGE_COUNT, ("int", change_count)), (REMAINING, ("int", remaining))]
    if items is not None:
        entries.append((ITEM_LIST, ("list", items)))
    return ("intmap", entries)


def items_of(pkg):
    v = get(pkg, ITEM_LIST)
    return v[1] if v is not None and v[0] == "list" else []


def describe(pkg):
    """One canonical line: the header, then per item
    id:update type:local count:remote count, with :r=<result> for a result
    and :d=<key>=<value>,... for the item data's numbers (then blob<size>
    for blobs and list<length> for lists)."""
    if pkg[0] != "intmap":
        return "sync=not-a-package"
    head = "type=%d flags=%x transaction=%d changes=%d remaining=%d" % (
        number(pkg, PACKAGE_TYPE), number(pkg, PACKAGE_FLAGS), number(pkg, TRANSACTION_ID),
        number(pkg, CHANGE_COUNT), number(pkg, REMAINING))
    parts = []
    for it in items_of(pkg):
        if it[0] != "intmap":
            parts.append("?")
            continue
        text = "%x:%d:%d:%d" % (number(it, SYNC_ID) & 0xFFFFFFFF, number(it, UPDATE_TYPE), number(it, LOCAL_COUNT) & 0xFFFF,
                                number(it, REMOTE_COUNT) & 0xFFFF)
        if get(it, RESULT) is not None:
            text += ":r=%x" % (number(it, RESULT) & 0xFFFFFFFF)
        data = get(it, ITEM_DATA)
        if data is not None and data[0] == "intmap":
            nums = ["%x=%d" % (k, v[1]) for k, v in data[1] if v[0] in ("short", "int") and k != DATA_FLAGS]
            blobs = ["%x=blob%d" % (k, len(v[1])) for k, v in data[1] if v[0] == "blob"]
            lists = ["%x=list%d" % (k, len(v[1])) for k, v in data[1] if v[0] == "list"]
            text += ":d=" + ",".join(nums + blobs + lists)
        parts.append(text)
    return head + " items=" + ",".join(parts)


def _signed(code):
    code &= 0xFFFFFFFF
    return code - (1 << 32) if code & 0x80000000 else code
