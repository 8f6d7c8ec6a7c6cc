"""The emulator's state kept between runs (`serve --state FILE`): what a
relay and an account's server remember of a device, so that a device that
kept its own data goes on where it left off: the directory's key pair and
the device's link key and address, the endpoint's key pair and the keys it
agreed with each account, which packages the sync role has pushed and the
change count of each service, the services the settings role granted and
whether the IM gateway greeted the device. One JSON object; each part reads
and writes its own entry. The file is written aside and renamed (with
fsync), owner-only, and only when something changed, so a kill leaves the
last whole state. A state the storage refuses (a full disk) stays in
memory, said once on stderr, and is written at the next save that can.
"""

import json
import os
import sys

from cryptography.hazmat.primitives import serialization
from cryptography.hazmat.primitives.asymmetric.x25519 import X25519PrivateKey


def private_hex(key):
    return key.private_bytes(serialization.Encoding.Raw, serialization.PrivateFormat.Raw,
                             serialization.NoEncryption()).hex()


def private_from_hex(text):
    return X25519PrivateKey.from_private_bytes(bytes.fromhex(text))


def blob_hex(value):
    return value.hex() if value else ""


def blob_from_hex(text):
    return bytes.fromhex(text) if text else b""


class StateFile:
    """The parts ({name: object with state() and restore(entry)}) kept in
    the file at path."""

    def __init__(self, path, parts):
        self.path = path
        self.parts = {name: part for name, part in parts.items() if part is not None}
        self.saved = None
        self.refused = False

    def load(self):
        try:
            with open(self.path, encoding="utf-8") as f:
                kept = json.load(f)
        except FileNotFoundError:
            return
        for name, part in self.parts.items():
            if name in kept:
                part.restore(kept[name])
        self.saved = json.dumps(kept, sort_keys=True)

    def save(self):
        text = json.dumps({name: part.state() for name, part in self.parts.items()}, sort_keys=True)
        if text == self.saved:
            return
        aside = self.path + ".part"
        try:
            fd = os.open(aside, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
            with os.fdopen(fd, "w", encoding="utf-8") as f:
                f.write(text)
                f.flush()
                os.fsync(f.fileno())
            os.replace(aside, self.path)
        except OSError as refused:
            try:
                os.unlink(aside)
            except OSError:
                pass
            if not self.refused:
                print("relay emulator: its state cannot be written to %s (%s); it is kept until it can be"
                      % (self.path, refused.strerror or refused), file=sys.stderr, flush=True)
            self.refused = True
            return
        self.saved = text
        self.refused = False
