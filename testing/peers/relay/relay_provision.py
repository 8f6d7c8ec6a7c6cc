"""The relay's directory service for the emulator: the challenge sent on
every new connection, registration by Curve25519 key agreement (X25519 from
python3-cryptography) and the check of the challenge answer on later
connections. Written from the protocol's description.

Records are integer-keyed maps (relay_objects). Content 1 (unauthenticated):
  1 challenge {2: challenge}            2 challenge answer {3: answer}
  4 register {6: device key, 7: ephemeral key, 19: sealed profile, 3: proof}
  5 register response {6: relay key, 7: ephemeral key, 19: sealed profile}
  10 challenge invalid {1: error}
Content 4 (authenticate): 1 login {20: user, 15: password, 10: scope, ...}
answered by 2 login status {30: instance, 53: services, 66: exclusive,
67: {each key the login carried: true}}.
A sealed blob is AES-128-CBC (zero IV) of a random block, the HMAC-MD5 of
the data (first 16 bytes), the data and its padding, under the master key.
The relay key is the first 16 bytes of SHA-256(00000001, ephemeral secret,
static secret, derivation label). The answer is HMAC-SHA-256 under the
relay key of the challenge label and the challenge.
"""

import hashlib
import hmac
import os
import sys

from cryptography.hazmat.primitives import serialization
from cryptography.hazmat.primitives.asymmetric.x25519 import X25519PrivateKey, X25519PublicKey
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

import relay_objects as ro

CHALLENGE_LABEL = b"JEXAUTHv1"
DERIVATION_LABEL = b"JEXRELAYKEY1"
UNAUTHENTICATED = 1
AUTHENTICATE = 4
DIRECTORY_HOST = 1
NOC = 15
REQUEST, RESPONSE, ACK_WANTED = 0x010, 0x020, 0x001


def _raw(public_key):
    return public_key.public_bytes(serialization.Encoding.Raw, serialization.PublicFormat.Raw)


def seal(key, data):
    pad = 16 - len(data) % 16
    plain = os.urandom(16) + hmac.new(key, data, "md5").digest() + data + bytes([pad]) * pad
    enc = Cipher(algorithms.AES(key), modes.CBC(b"\0" * 16)).encryptor()
    return enc.update(plain) + enc.finalize()


def unseal(key, blob):
    if len(blob) < 32 or len(blob) % 16:
        return None
    dec = Cipher(algorithms.AES(key), modes.CBC(b"\0" * 16)).decryptor()
    plain = dec.update(blob) + dec.finalize()
    pad = plain[-1]
    if pad < 1 or pad > 16 or len(plain) < 32 + pad:
        return None
    data = plain[32:-pad]
    if not hmac.compare_digest(hmac.new(key, data, "md5").digest(), plain[16:32]):
        return None
    return data


def derive_key(ephemeral_secret, static_secret):
    return hashlib.sha256(b"\0\0\0\1" + ephemeral_secret + static_secret + DERIVATION_LABEL).digest()[:16]


def answer(relay_key, challenge):
    return hmac.new(relay_key, CHALLENGE_LABEL + challenge, "sha256").digest()


def login_status(p, record):
    """The login status answering login record `record` of packet p: the
    account's instance, its services, exclusive, and each key it carried
    but the password."""
    return {30: ro.Short(p["dst"][0] & 0xFF), 53: ["mail", "contacts"], 66: True,
            67: {k: True for k in record if k != 15}}


class EventLog(list):
    """The emulator's events; each is also appended as a line to the file
    named by `serve --events`, where a test can wait for it. Lines the
    storage refuses (a full disk) wait, said once on stderr, and go to the
    file with the next event it takes."""

    def __init__(self, path=None):
        super().__init__()
        self.path = path
        self.waiting = []

    def append(self, event):
        super().append(event)
        if not self.path:
            return
        self.waiting.append(event + "\n")
        try:
            with open(self.path, "a") as f:
                f.write("".join(self.waiting))
        except OSError as refused:
            if len(self.waiting) == 1:
                print("relay emulator: its events cannot be written to %s (%s); they wait until they can"
                      % (self.path, refused.strerror or refused), file=sys.stderr, flush=True)
            return
        self.waiting = []


class Directory:
    """One relay's directory service; keeps the device's key across the
    connections of one run."""

    def __init__(self, master_key, relay_private=None, codecs=(0x40,), events=None, malformed=0):
        self.master = master_key
        # Registrations still to be answered with a malformed response (no
        # keys, no profile), as a broken relay might.
        self.malformed = malformed
        self.private = (X25519PrivateKey.from_private_bytes(relay_private) if relay_private
                        else X25519PrivateKey.generate())
        self.codecs = list(codecs)
        self.device_key = None
        self.device_address = [NOC << 8, 0]
        self.challenge = None
        self.events = events if events is not None else EventLog()

    def state(self):
        """What the directory keeps between runs (relay_state)."""
        import relay_state
        return {"private": relay_state.private_hex(self.private), "device_key": relay_state.blob_hex(self.device_key),
                "device_address": self.device_address}

    def restore(self, kept):
        import relay_state
        self.private = relay_state.private_from_hex(kept["private"])
        self.device_key = relay_state.blob_from_hex(kept.get("device_key")) or None
        self.device_address = list(kept.get("device_address", self.device_address))

    def address(self):
        return [NOC << 8, DIRECTORY_HOST]

    def link_key(self):
        """The key the link's packets use once the device registered."""
        return self.device_key or b""

    def challenge_packet(self, packet_id):
        self.challenge = os.urandom(16)
        return {"op": "data", "src": self.address(), "dst": self.device_address, "id": packet_id, "prio": 1,
                "flags": ACK_WANTED, "codecs": [], "content": UNAUTHENTICATED, "command": 1,
                "object": ro.encode({2: self.challenge}).hex()}

    def _reply(self, p, command, record, flags=RESPONSE):
        return {"op": "data", "src": self.address(), "dst": self.device_address, "id": p["id"], "prio": 1,
                "flags": flags, "codecs": [], "content": UNAUTHENTICATED, "command": command,
                "object": ro.encode(record).hex()}

    def handle(self, p):
        """Answers to a decoded data packet of content 1; None when it is
        not one."""
        if p.get("op") == "data" and p.get("content") == AUTHENTICATE and p["command"] == 1:
            return self._login(p)
        if p.get("op") != "data" or p.get("content") != UNAUTHENTICATED:
            return None
        record, _ = ro.decode(bytes.fromhex(p.get("object", "")))
        if p["command"] == 4:
            return self._register(p, record)
        if p["command"] == 2:
            ok = self.device_key is not None and hmac.compare_digest(
                record.get(3, b""), answer(self.device_key, self.challenge or b""))
            self.events.append("challenge-ok" if ok else "challenge-bad")
            if ok:
                return []
            return [self._reply(p, 10, {1: ro.Error(101, 0xC0010004, "challenge answer is wrong")}, ACK_WANTED)]
        return []

    def _login(self, p):
        record, _ = ro.decode(bytes.fromhex(p.get("object", "")))
        self.events.append("login %s" % ",".join("%x" % k for k in sorted(record)))
        status = login_status(p, record)
        return [{"op": "data", "src": p["dst"], "dst": p["src"], "id": p["id"], "prio": 1, "flags": RESPONSE,
                 "codecs": p["codecs"], "content": AUTHENTICATE, "command": 2, "object": ro.encode(status).hex()}]

    def _register(self, p, record):
        proof = unseal(self.master, record.get(3, b""))
        if proof != self.challenge:
            self.events.append("register-bad-proof")
            return [self._reply(p, 5, {1: ro.Error(101, 0xC0010004, "proof of the master key is wrong")})]
        if self.malformed > 0:
            self.malformed -= 1
            self.events.append("register-malformed")
            return [self._reply(p, 5, {})]
        device_long_term = X25519PublicKey.from_public_bytes(record[6])
        device_ephemeral = X25519PublicKey.from_public_bytes(record.get(7, record[6]))
        ephemeral = X25519PrivateKey.generate()
        static_secret = self.private.exchange(device_long_term)
        ephemeral_secret = ephemeral.exchange(device_ephemeral)
        self.device_key = derive_key(ephemeral_secret, static_secret)
        self.device_address = [NOC << 8, 0x00ABCDEF]
        profile = {1: ro.Short(0), 2: "Relay Server", 3: "1", 200: [ro.Short(c) for c in self.codecs]}
        self.events.append("registered")
        return [self._reply(p, 5, {6: _raw(self.private.public_key()), 7: _raw(ephemeral.public_key()),
                                   19: seal(self.master, ro.encode(profile))})]
