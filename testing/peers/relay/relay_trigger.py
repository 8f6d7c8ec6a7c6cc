"""Wake-up trigger texts as the relay sends them by SMS: a one-entry
integer-keyed map {0: command} in the engine's object encoding, encrypted
with the relay key (AES-128-CBC behind a random first block, padded), in
Base64 between the markers "//SV" and "//VS" (or "SV" and "VS").
"""

import base64

import relay_codec as rc
import relay_objects as ro


def trigger_text(key, command=None, short=False, trailing=b""):
    """The text of a trigger; command None leaves key 0 out. trailing is
    appended to the plain record before encryption (a malformed trigger)."""
    record = ro.encode({} if command is None else {0: command}) + trailing
    body = base64.b64encode(rc.encode_codec(rc.AES, key, record)).decode("ascii")
    return ("SV%sVS" if short else "//SV%s//VS") % body
