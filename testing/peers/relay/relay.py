#!/usr/bin/python3
"""Relay emulator for tests: a loopback relay server that speaks the relay
link format, and a command-line oracle for that format.

  relay.py describe --key HEX   hex packets in (one a line), descriptions out
  relay.py reencode --key HEX   hex packets in, the same packets decoded and
                                written again (AES first block kept) out
  relay.py encode --key HEX     JSON packet dicts in, hex packets out
  relay.py trigger --key HEX [--command N | --none] [--short] [--trailing HEX]
                  [--other-key] [--garble] [--no-end]
                                one wake-up trigger text (relay_trigger.py);
                                the last four make malformed ones
  relay.py serve --key HEX [--mode MODE] [--push FILE] [--connections N] [--peer]
                [--master HEX | --master-file FILE] [--relay-private HEX] [--drop-second]
                [--drop-every] [--endpoint HOSTHEX [--endpoint-mode MODE] [--content FILE]]
                [--events FILE] [--transfers FILE] [--state FILE] [--port N]
                [--silent-links N] [--mute-at-keepalive N]
                [--trickle-at-keepalive N [--trickle-stall-after BYTES]]
                                prints "PORT n" (--peer: {"port": n}), serves
                                N connections (1); see relay_server.py for
                                modes and sync_server.py for the sync mode's
                                options, relay_endpoint.py for the endpoint,
                                relay_transfer.py for the data transfers,
                                relay_state.py for what --state keeps; the
                                --master-file must be owner-only; --port is
                                taken when free

Keys are given by the caller (tests make them per run); none is built in.
"""

import argparse
import json
import sys

import relay_codec as rc


def describe(p):
    """One canonical line per packet, fields in a fixed order."""
    keys = ["op", "version", "size", "src", "dst", "hint", "id", "prio", "flags", "seq",
            "wire", "encrypted", "content", "command", "object", "ids", "entries",
            "ping_flags", "route", "status_flags"]
    parts = []
    for k in keys:
        if k not in p:
            continue
        v = p[k]
        if k in ("src", "dst"):
            v = "%x:%x" % tuple(v)
        elif isinstance(v, bool):
            v = int(v)
        elif k in ("wire", "ids"):
            v = ",".join("%x" % x for x in v)
        elif k == "route":
            v = ",".join("%x:%x" % tuple(a) for a in v)
        elif k == "entries":
            v = ",".join("%d/%x:%x/%x" % (e[0], e[1][0], e[1][1], e[2]) for e in v)
        elif isinstance(v, int) and k not in ("size", "id", "version"):
            v = "%x" % v
        parts.append("%s=%s" % (k, v))
    return " ".join(parts)


def read_master_file(path):
    """The master key of an owner-only file; a file others may read is
    refused (the key opens every device's registration)."""
    import os
    import stat
    mode = os.stat(path).st_mode
    if mode & (stat.S_IRWXG | stat.S_IRWXO):
        raise SystemExit("relay.py: the master key file %s may be read by others (mode %o)" % (path, mode & 0o777))
    with open(path) as f:
        return bytes.fromhex(f.read().strip())


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("command", choices=["describe", "reencode", "encode", "serve", "trigger"])
    ap.add_argument("--key", default="")
    ap.add_argument("--mode", default="normal")
    ap.add_argument("--push", default=None)
    ap.add_argument("--connections", type=int, default=1)
    ap.add_argument("--peer", action="store_true")
    ap.add_argument("--master", default="")
    # The master key read from an owner-only file instead (hex digits).
    ap.add_argument("--master-file", default=None)
    ap.add_argument("--state", default=None)
    # The port to listen on when it is free (any free one otherwise).
    ap.add_argument("--port", type=int, default=0)
    ap.add_argument("--relay-private", default="")
    ap.add_argument("--drop-second", action="store_true")
    ap.add_argument("--drop-every", action="store_true")
    ap.add_argument("--malformed-registrations", type=int, default=0)
    # The first N links are taken and never spoken on (no challenge).
    ap.add_argument("--silent-links", type=int, default=0)
    # The first N links go mute at their first link keep-alive (handled,
    # never answered).
    ap.add_argument("--mute-at-keepalive", type=int, default=0)
    # The first N links start a 4 MB packet at their first link keep-alive
    # and trickle it out, never ending it (stopping after BYTES of it).
    ap.add_argument("--trickle-at-keepalive", type=int, default=0)
    ap.add_argument("--trickle-stall-after", type=int, default=0)
    ap.add_argument("--endpoint", default=None)
    ap.add_argument("--endpoint-mode", default="normal")
    ap.add_argument("--events", default=None)
    ap.add_argument("--content", default=None)
    ap.add_argument("--transfers", default=None)
    ap.add_argument("--command", dest="trigger_command", type=int, default=0)
    ap.add_argument("--none", action="store_true")
    ap.add_argument("--short", action="store_true")
    ap.add_argument("--trailing", default="")
    ap.add_argument("--other-key", action="store_true")
    ap.add_argument("--garble", action="store_true")
    ap.add_argument("--no-end", action="store_true")
    args = ap.parse_args()
    key = bytes.fromhex(args.key)
    if args.command == "trigger":
        import os
        import relay_trigger
        text = relay_trigger.trigger_text(os.urandom(16) if args.other_key else key,
                                          None if args.none else args.trigger_command, args.short,
                                          bytes.fromhex(args.trailing))
        if args.garble:
            text = text[:6] + "*" + text[7:]
        if args.no_end:
            text = text[:-2 if args.short else -4]
        print(text)
        return
    if args.command == "serve":
        import relay_server
        master = read_master_file(args.master_file) if args.master_file else bytes.fromhex(args.master)
        relay_server.serve(key, args.mode, args.push, args.connections, args.peer, master,
                           bytes.fromhex(args.relay_private) if args.relay_private else None, args.drop_second,
                           args.drop_every, int(args.endpoint, 16) if args.endpoint else None, args.endpoint_mode, args.events,
                           args.content, args.transfers, args.malformed_registrations, args.state, args.port,
                           args.silent_links, args.mute_at_keepalive, args.trickle_at_keepalive,
                           args.trickle_stall_after)
        return
    for line in sys.stdin:
        line = line.strip()
        if not line:
            continue
        try:
            if args.command == "encode":
                print(rc.encode_packet(json.loads(line), key).hex())
            else:
                p = rc.decode_packet(bytes.fromhex(line), key)
                if args.command == "describe":
                    print(describe(p))
                else:
                    print(rc.encode_packet(p, key).hex())
        except rc.FormatError as e:
            print("error=%s" % str(e).replace(" ", "_"))
        sys.stdout.flush()


if __name__ == "__main__":
    main()
