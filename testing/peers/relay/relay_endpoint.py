"""An endpoint behind the emulated relay (the server of one of the device's
accounts) for `serve --mode provision --endpoint HOST`: it agrees endpoint
keys with the device by X25519 (python3-cryptography), in either role, and
answers the account's login with its status and every other request to it
with an echo under the agreed key.
Written from the protocol's description.

Content 3 (provision) records:
  1 register {6: long-term key, 7: ephemeral key, 19: sealed profile, 73: id}
  2 register response {6, 7, 19, 73 copied} or {1: error}
  3 update profile {19: sealed profile}
The endpoint key is the first 16 bytes of SHA-256(00000001, ephemeral
secret, static secret, derivation label, initiator address, responder
address), an address being its two 32-bit words big-endian.

Behaviours (--endpoint-mode):
  normal     answer registrations; a plain request naming another long-term
             key than the one kept for the device gets error 315
  other-key  answer every registration in the clear with a fresh long-term key
  stale      keep the answer to the first registration and send it just before
             the answer to the second
  initiate   once the device is registered with the relay, register with the
             device's account instance 1, then send it a profile update under
             the agreed key, then ask for the account's password three times:
             from another endpoint's address in the clear and under the key
             (events "nack N" for the refusals), and under the key from its
             own address ("password TEXT")
  renew      as initiate, then renew the key as a connector: a profile update
             under the old key while the renewal waits, a validation sealed
             under the old key ("validate-refused CODE"), one under the new
             key ("renewed"), then a profile update under the new key

With a content configuration (`serve --content FILE`, a JSON object) the
endpoint is also the account's server: "services" (content ids) are the
services its login status names, "settings" configures the settings role
(relay_settings.py: "refuse", "forced") and "sync" the sync data role
(relay_sync.py: "refuse", "push"); settings and sync packets go to them;
with "im": true, IM packets go to the IM gateway (relay_im.py).
"""

import hashlib
import struct

from cryptography.hazmat.primitives import serialization
from cryptography.hazmat.primitives.asymmetric.x25519 import X25519PrivateKey, X25519PublicKey

import relay_objects as ro
from relay_provision import DERIVATION_LABEL, NOC, login_status, seal, unseal

PROVISION = 3
AUTHENTICATE = 4
FOREIGN_HOST = 0x888
REQUEST, RESPONSE, ACK_WANTED = 0x010, 0x020, 0x001
AES = 0x40
# Flags of a status packet.
STATUS_PACKET_LIST, STATUS_RESPONSE_WANTED, STATUS_RESPONSE = 0x02, 0x04, 0x08
RENAMED = "Renamed endpoint"


def _raw(public_key):
    return public_key.public_bytes(serialization.Encoding.Raw, serialization.PublicFormat.Raw)


def endpoint_key(ephemeral_secret, static_secret, initiator, responder):
    words = struct.pack(">II", *initiator) + struct.pack(">II", *responder)
    return hashlib.sha256(b"\0\0\0\1" + ephemeral_secret + static_secret + DERIVATION_LABEL + words).digest()[:16]


class _GatewayRole:
    """The IM gateway of relay_im as a role: its answers under the key, what
    it receives ("im in=" lines) in the event log."""

    def __init__(self, events):
        import relay_im
        self.gateway = relay_im.Gateway(None)
        self.gateway.events = events

    def handle(self, p, key):
        return [(a, key) for a in self.gateway.answer(p)]

    def again(self, held, key):
        return [(a, key) for a in self.gateway.again(held)]

    def state(self):
        return {"greeted": self.gateway.greeted, "next_id": self.gateway.next_id,
                "awaiting": list(self.gateway.awaiting.values())}

    def restore(self, kept):
        self.gateway.greeted = bool(kept.get("greeted"))
        self.gateway.next_id = int(kept.get("next_id", self.gateway.next_id))
        self.gateway.awaiting = {q["id"]: q for q in kept.get("awaiting", [])}


class Endpoint:
    def __init__(self, master, host, mode="normal", events=None, content=None):
        self.master = master
        self.address = [NOC << 8 | 1, host]
        self.mode = mode
        self.private = X25519PrivateKey.generate()
        self.peers = {}          # device address -> {"key", "public", "previous"}
        self.held = None         # the kept answer of mode stale
        self.pending = None      # our own registration in flight: (ephemeral, device address)
        self.started = False
        self.events = events if events is not None else []
        self.content = content
        self.roles = {}
        if content is not None:
            import relay_settings
            import relay_sync
            settings = content.get("settings", {})
            self.roles[relay_settings.SETTINGS] = relay_settings.Settings(
                self.events, content.get("services", relay_settings.Settings.OFFERED), settings.get("refuse", ()),
                settings.get("forced"))
            sync = relay_sync.Sync(self.events, content.get("sync"))
            for c in relay_sync.CONTENTS:
                self.roles[c] = sync
            if content.get("im"):
                self.roles[283] = _GatewayRole(self.events)

    def state(self):
        """What the endpoint keeps between runs (relay_state): its key pair,
        the keys agreed with each account of the device, and its roles'."""
        import relay_state
        peers = {"%d,%d" % device: {k: relay_state.blob_hex(v) for k, v in peer.items()}
                 for device, peer in self.peers.items()}
        roles = {str(c): role.state() for c, role in self.roles.items() if hasattr(role, "state")}
        return {"private": relay_state.private_hex(self.private), "peers": peers, "roles": roles}

    def restore(self, kept):
        import relay_state
        self.private = relay_state.private_from_hex(kept["private"])
        self.peers = {tuple(int(w) for w in device.split(",")): {k: relay_state.blob_from_hex(v) for k, v in peer.items()}
                      for device, peer in kept.get("peers", {}).items()}
        for c, entry in kept.get("roles", {}).items():
            role = self.roles.get(int(c))
            if role is not None and hasattr(role, "restore"):
                role.restore(entry)

    def wants_cut(self):
        """True once (then reset) when a role has left an answer unsent and
        the link is to be closed."""
        for role in self.roles.values():
            if getattr(role, "cut", False):
                role.cut = False
                return True
        return False

    def _roles(self):
        """Each role once (one serves several contents)."""
        seen = []
        for role in self.roles.values():
            if all(role is not r for r in seen):
                seen.append(role)
        return seen

    def mine(self, p):
        return p.get("dst", [0, 0])[1] in (self.address[1], FOREIGN_HOST)

    def key_for(self, device):
        peer = self.peers.get(tuple(device))
        return peer["key"] if peer else b""

    def _profile(self, name="Account endpoint"):
        return seal(self.master, ro.encode({1: ro.Short(2), 2: name, 3: "1", 200: [ro.Short(AES)]}))

    def _packet(self, p, command, record, key, encrypted, flags=RESPONSE):
        """An answer to p: (packet, key to encode it with)."""
        out = {"op": "data", "src": p["dst"], "dst": p["src"], "id": p["id"], "prio": 1, "flags": flags,
               "codecs": [AES] if encrypted and key else [], "content": p["content"], "command": command,
               "object": ro.encode(record).hex()}
        return out, key

    def handle(self, p):
        """Answers to a decoded packet addressed to this endpoint."""
        if p.get("op") == "status" and p["status_flags"] & STATUS_RESPONSE_WANTED and not p["status_flags"] & STATUS_RESPONSE:
            # Asked, on a new link, which of the device's packets it holds:
            # none, as an answer that never went is lost with its link, so
            # the device sends at once what it sent before and saw no
            # answer to (an item it sends again is taken once, relay_sync).
            # The device's own list tells the same of the roles' requests:
            # one it does not hold and never answered goes again.
            key = self.key_for(p["src"])
            self.events.append("endpoint-status held=%s" % ",".join(str(i) for i in sorted(p.get("ids") or [])))
            out = [({"op": "status", "src": p["dst"], "dst": p["src"], "id": p["id"],
                     "status_flags": STATUS_RESPONSE | STATUS_PACKET_LIST, "ids": []}, key)]
            held = set(p.get("ids") or [])
            for role in self._roles():
                if hasattr(role, "again"):
                    out += role.again(held, key)
            return out
        if p.get("op") != "data":
            return []
        role = self.roles.get(p.get("content"))
        if role:
            return role.handle(p, self.key_for(p["src"]))
        record, _ = ro.decode(bytes.fromhex(p.get("object", ""))) if p.get("object") else ({}, 0)
        if p["content"] == PROVISION and p["command"] == 1 and p["flags"] & REQUEST:
            return self._answer_registration(p, record)
        if p["content"] == PROVISION and p["command"] == 2 and p["flags"] & RESPONSE:
            return self._registered_with_device(p, record)
        if p["content"] == PROVISION and p["command"] == 10 and p["flags"] & RESPONSE:
            return self._renewed(p, record)
        if p["content"] == PROVISION and p["command"] == 12 and p["flags"] & RESPONSE:
            return self._validated(p, record)
        if p["content"] == AUTHENTICATE and p["command"] == 1 and p["flags"] & REQUEST:
            # The account's login, answered with its status under the key.
            self.events.append("endpoint-login %s" % ",".join("%x" % k for k in sorted(record)))
            status = login_status(p, record)
            if self.content is not None and "services" in self.content:
                status[53] = [ro.Short(s) for s in self.content["services"]]
            return [self._packet(p, 2, status, self.key_for(p["src"]), p["encrypted"])]
        if p["content"] == AUTHENTICATE and p["command"] == 3:
            # An account's logout: the relay forgets its login.
            self.events.append("endpoint-logout")
            return []
        if p["content"] == AUTHENTICATE and p["command"] == 6 and p["flags"] & RESPONSE:
            self.events.append("password %s" % record.get(15))
            return []
        if p["flags"] & REQUEST:
            self.events.append("echo")
            return [self._packet(p, p["command"], record, self.key_for(p["src"]), p["encrypted"])]
        return []

    def _answer_registration(self, p, record):
        device = tuple(p["src"])
        known = self.peers.get(device)
        old_key = known["key"] if known else b""
        long_term = record.get(6)
        profile = unseal(self.master, record.get(19, b""))
        if not long_term or profile is None:
            return [self._packet(p, 2, {1: ro.Error(101, 0xC0010004, "missing parameters")}, old_key,
                                 p["encrypted"])]
        if self.mode == "other-key":
            self.private = X25519PrivateKey.generate()
        elif not p["encrypted"] and known and known["public"] != long_term:
            self.events.append("refused-key")
            return [self._packet(p, 2, {1: ro.Error(315, 0xC0010004, "public key mismatch")}, old_key, False)]
        ephemeral = X25519PrivateKey.generate()
        static_secret = self.private.exchange(X25519PublicKey.from_public_bytes(long_term))
        ephemeral_secret = ephemeral.exchange(X25519PublicKey.from_public_bytes(record.get(7, long_term)))
        key = endpoint_key(ephemeral_secret, static_secret, p["src"], p["dst"])
        self.peers[device] = {"key": key, "public": long_term, "previous": old_key}
        answer = {6: _raw(self.private.public_key()), 7: _raw(ephemeral.public_key()), 19: self._profile()}
        if 73 in record:
            answer[73] = record[73]
        encrypted = p["encrypted"] and self.mode != "other-key"
        reply = self._packet(p, 2, answer, old_key, encrypted)
        self.events.append("registered-%s" % ("encrypted" if p["encrypted"] else "plain"))
        if self.mode == "stale":
            if self.held is None:
                self.held = reply
                return []
            held, self.held = self.held, None
            return [held, reply]
        return [reply]

    def start(self, device_address, packet_id):
        """The registration this endpoint starts with the device's account
        instance 1 (mode initiate), once; None otherwise."""
        if self.mode not in ("initiate", "renew") or self.started:
            return None
        self.started = True
        ephemeral = X25519PrivateKey.generate()
        device = [(device_address[0] & ~0xFF) | 1, device_address[1]]
        self.pending = (ephemeral, device)
        record = {6: _raw(self.private.public_key()), 7: _raw(ephemeral.public_key()), 19: self._profile(), 73: 7}
        return ({"op": "data", "src": self.address, "dst": device, "id": packet_id, "prio": 1,
                 "flags": REQUEST | ACK_WANTED, "codecs": [], "content": PROVISION, "command": 1,
                 "object": ro.encode(record).hex()}, b"")

    def _registered_with_device(self, p, record):
        if not self.pending or 1 in record or record.get(73) != 7:
            self.events.append("device-refused")
            return []
        ephemeral, device = self.pending
        self.pending = None
        long_term = record[6]
        static_secret = self.private.exchange(X25519PublicKey.from_public_bytes(long_term))
        ephemeral_secret = ephemeral.exchange(X25519PublicKey.from_public_bytes(record.get(7, long_term)))
        key = endpoint_key(ephemeral_secret, static_secret, self.address, device)
        self.peers[tuple(device)] = {"key": key, "public": long_term, "previous": b""}
        self.events.append("registered-with-device")
        if self.mode == "renew":
            return [self._renew(p, device)]
        update = {"op": "data", "src": self.address, "dst": device, "id": p["id"] + 1, "prio": 1,
                  "flags": ACK_WANTED, "codecs": [AES], "content": PROVISION, "command": 3,
                  "object": ro.encode({19: self._profile(RENAMED)}).hex()}
        foreign = [self.address[0], FOREIGN_HOST]
        fetch = {"prio": 1, "flags": REQUEST | ACK_WANTED, "content": AUTHENTICATE, "command": 5,
                 "object": ro.encode({}).hex()}
        plain = dict(fetch, op="data", src=foreign, dst=device, id=p["id"] + 2, codecs=[])
        sealed = dict(fetch, op="data", src=foreign, dst=device, id=p["id"] + 3, codecs=[AES])
        own = dict(fetch, op="data", src=self.address, dst=device, id=p["id"] + 4, codecs=[AES])
        return [(update, key), (plain, b""), (sealed, key), (own, key)]

    def _update(self, device, packet_id, name, key):
        return ({"op": "data", "src": self.address, "dst": device, "id": packet_id, "prio": 1, "flags": ACK_WANTED,
                 "codecs": [AES], "content": PROVISION, "command": 3,
                 "object": ro.encode({19: self._profile(name)}).hex()}, key)

    def _request(self, device, packet_id, command, record):
        return ({"op": "data", "src": self.address, "dst": device, "id": packet_id, "prio": 1,
                 "flags": REQUEST | ACK_WANTED, "codecs": [], "content": PROVISION, "command": command,
                 "object": ro.encode(record).hex()}, b"")

    def _renew(self, p, device):
        ephemeral = X25519PrivateKey.generate()
        self.pending = (ephemeral, device)
        return self._request(device, p["id"] + 10, 9, {6: _raw(self.private.public_key()),
                                                       7: _raw(ephemeral.public_key()), 19: self._profile(), 73: 8})

    def _renewed(self, p, record):
        if not self.pending or 1 in record or 72 not in record:
            self.events.append("renew-refused")
            return []
        ephemeral, device = self.pending
        self.pending = None
        long_term = record[6]
        static_secret = self.private.exchange(X25519PublicKey.from_public_bytes(long_term))
        ephemeral_secret = ephemeral.exchange(X25519PublicKey.from_public_bytes(record.get(7, long_term)))
        old_key = self.peers[tuple(device)]["key"]
        self.renewed_key = endpoint_key(ephemeral_secret, static_secret, self.address, device)
        nonce = record[72]
        return [self._update(device, p["id"] + 1, "Interim endpoint", old_key),
                self._request(device, p["id"] + 2, 11, {73: 9, 72: seal(old_key, nonce)}),
                self._request(device, p["id"] + 3, 11, {73: 10, 72: seal(self.renewed_key, nonce)})]

    def _validated(self, p, record):
        device = tuple(p["src"])
        if 1 in record:
            self.events.append("validate-refused %d" % record[1].code)
            return []
        self.peers[device]["previous"] = self.peers[device]["key"]
        self.peers[device]["key"] = self.renewed_key
        self.events.append("renewed")
        return [self._update(list(device), p["id"] + 1, "Renewed endpoint", self.renewed_key)]

    def nacked(self, p):
        """A NACK the device sent to one of the endpoints here."""
        for entry in p.get("entries", []):
            self.events.append("nack %x" % entry[2])
