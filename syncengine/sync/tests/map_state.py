#!/usr/bin/python3
"""map_state.py FOLDER PREFIX: the sync map that a start would find in FOLDER,
read from the file format alone (not through the engine): PREFIXmap.bin, with
a complete journal (PREFIXjournal.bin without the marker PREFIXjournal_tmp.bin
beside it) laid over it first. Prints the sync ids of the used records, one
per line in file order; exits 1 when the map is damaged (its header and its
records disagree, or a record is malformed).

Map file: a 13-byte header (version, record count, file size, wasted bytes)
and records back to back (size, status 0 free / 1 used, sync id, data type,
two change counts, flags, parent sync id, native id length, change key
length, the two byte strings, slack). Journal: an entry count, then per
entry the data file (1 is the map), the offset, the length and the bytes.
All integers big-endian."""

import os
import struct
import sys


def be32(data, at):
    return struct.unpack_from(">I", data, at)[0]


def apply_journal(folder, prefix, data):
    journal = os.path.join(folder, prefix + "journal.bin")
    marker = os.path.join(folder, prefix + "journal_tmp.bin")
    if not os.path.exists(journal) or os.path.exists(marker):
        return data
    with open(journal, "rb") as f:
        bytes_ = f.read()
    data = bytearray(data)
    at = 4
    for _ in range(be32(bytes_, 0)):
        file_id, offset, length = struct.unpack_from(">III", bytes_, at)
        at += 12
        chunk = bytes_[at:at + length]
        at += length
        if file_id != 1:
            continue
        if len(data) < offset + length:
            data.extend(b"\0" * (offset + length - len(data)))
        data[offset:offset + length] = chunk
    return bytes(data)


def main():
    folder, prefix = sys.argv[1], sys.argv[2]
    with open(os.path.join(folder, prefix + "map.bin"), "rb") as f:
        data = apply_journal(folder, prefix, f.read())
    if len(data) < 13:
        sys.exit("map too short: %d bytes" % len(data))
    count, size, wasted = be32(data, 1), be32(data, 5), be32(data, 9)
    if size != len(data):
        sys.exit("header says %d bytes, the file has %d" % (size, len(data)))
    at, used, free, ids = 13, 0, 0, []
    while at < size:
        length = be32(data, at)
        if length < 27 or at + length > size:
            sys.exit("bad record size %d at %d" % (length, at))
        status = data[at + 4]
        if status == 1:
            id_length, key_length = be32(data, at + 23), be32(data, at + 27)
            if 31 + id_length + key_length > length or key_length == 0:
                sys.exit("bad record lengths at %d" % at)
            ids.append(be32(data, at + 5))
            used += 1
        elif status == 0:
            free += length
        else:
            sys.exit("bad record status %d at %d" % (status, at))
        at += length
    if used != count or free != wasted:
        sys.exit("header says %d records and %d wasted bytes, found %d and %d" % (count, wasted, used, free))
    for sync_id in ids:
        print(sync_id)


if __name__ == "__main__":
    main()
