#!/usr/bin/python3
"""Scenarios the engine's IPC tests run against a live engine with this
client: ipc_scenarios.py NAME BINARY_PORT XML_PORT OBSERVER_PORT.
Each prints what failed and exits 1, or exits 0."""

import os
import socket
import struct
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ipc_client import (KEY_CMD, KEY_CONNECTION, KEY_DATA, KEY_ECHO, KEY_ID, KEY_RESULT, KEY_TOKEN, KEY_TYPE,  # noqa: E402
                        Client, Closed, Error, Short, frame, xml_document)

INVALID_PARAMETER, UNSUPPORTED, QUEUED = 0xC0010002, 0xC0010003, 0x00010003
NOTIFICATION_TYPE, NOTIFICATION_DATA = 0x107016, 0x107017
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def error_of(response):
    return response.get(KEY_RESULT)


def expect_error(response, code, result, desc, what):
    e = error_of(response)
    check(isinstance(e, Error) and e.code == code and e.result == result and (desc is None or e.desc == desc),
          "%s: got %r" % (what, e))


def dispatch(ports):
    """The dispatcher's answers: one table, both ports."""
    table = [
        ("valid", "Event.SetFilter", [["Event.Connect/3/add"]], {}, (0, 0, None)),
        ("extra arguments", "Event.GetFilter", [1, "two"], {}, (0, 0, None)),
        ("wrong type", "Event.SetFilter", ["Event.Connect/3/add"], {}, (101, INVALID_PARAMETER, "argument 1 is the wrong type")),
        ("null argument", "Event.SetFilter", [None], {}, (101, INVALID_PARAMETER, "argument 1 cannot be null")),
        ("missing argument", "Event.SetFilter", [], {}, (101, INVALID_PARAMETER, "argument 1 cannot be null")),
        ("no argument list", "Event.SetFilter", None, {"data_missing": True},
         (101, INVALID_PARAMETER, "arguments need to be passed as a list")),
        ("unknown function", "Event.NoSuchThing", [], {}, (101, UNSUPPORTED, "unknown function")),
        ("no function name", "Event", [], {}, (101, UNSUPPORTED, "unknown function")),
        ("unknown group", "mail.GetFolders", [], {}, (101, UNSUPPORTED, "No registered interface for function group 'mail'")),
    ]
    for xml in (False, True):
        client = Client(ports[1] if xml else ports[0], xml)
        for what, command, args, kw, (code, result, desc) in table:
            response = client.call(command, args, packet_id=11, token=12, **kw)
            expect_error(response, code, result, desc, "%s (%s)" % (what, "xml" if xml else "binary"))
            check(response.get(KEY_CMD) == command, what + ": command echoed")
            check(response.get(KEY_ID) == 11 and response.get(KEY_TOKEN) == 12, what + ": id and token copied")
            check(KEY_CONNECTION not in response, what + ": no connection handle leaves the engine")
        # A Short id comes back as 0, the echo value unchanged, a forged
        # connection handle is replaced and never returned.
        response = client.call("Event.GetFilter", [], packet_id=Short(5), echo=77, extra={KEY_CONNECTION: 999})
        check(response.get(KEY_ID) == 0 and response.get(KEY_ECHO) == 77 and KEY_CONNECTION not in response,
              "id, echo and handle: %r" % response)
        check(response.get(KEY_DATA) == ["Event.Connect/3"], "GetFilter lists this connection's filter: %r" % response.get(KEY_DATA))
        # Packets of type 3, responses and events get no answer.
        for kind in (3, 1, 2):
            client.send({KEY_CMD: "Event.GetFilter", KEY_TYPE: kind, KEY_DATA: []})
            response = client.call("Event.ClearFilter", [], packet_id=99 + kind)
            check(response.get(KEY_ID) == 99 + kind, "only the request after a packet of type %d is answered" % kind)
        client.close()


def framing(ports):
    """Broken frames close only their own connection."""
    bystander = Client(ports[0])
    good = frame({KEY_CMD: "Event.GetFilter", KEY_TYPE: 0, KEY_DATA: [], KEY_ID: 1})
    split = Client(ports[0])
    split.sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    for i in range(len(good)):
        split.send_raw(good[i:i + 1])
        time.sleep(0.002)
    check(split.receive().get(KEY_ID) == 1, "a packet split at every byte is answered")
    two = frame({KEY_CMD: "Event.GetFilter", KEY_TYPE: 0, KEY_DATA: [], KEY_ID: 2})
    split.send_raw(good + two)
    check([split.receive().get(KEY_ID), split.receive().get(KEY_ID)] == [1, 2], "two packets in one read")
    body = good[8:]
    broken = {
        "bad magic": struct.pack("<HHI", 0x1234, 8, len(body)) + body,
        "header size 12": struct.pack("<HHI", 0x6B76, 12, len(body)) + body + b"\0\0\0\0",
        "over-long body": struct.pack("<HHI", 0x6B76, 8, 1 << 30),
        "body not a record": frame("just a string"),
        "garbage body": struct.pack("<HHI", 0x6B76, 8, 4) + b"\x0b\xff\xff\xff",
    }
    for what, data in broken.items():
        client = Client(ports[0])
        client.send_raw(data)
        check(client.is_closed(), what + ": connection closed")
    truncated = Client(ports[0])
    truncated.send_raw(good[:-3])
    truncated.close()
    # On the XML port a document that does not parse, one that is no
    # record and empty ones are skipped; the request behind them, sent in
    # the same piece, is answered on the same connection.
    xml = Client(ports[1], True)
    request = {KEY_CMD: "Event.GetFilter", KEY_TYPE: 0, KEY_DATA: [], KEY_ID: 7}
    xml.send_raw(b"<jex-int-map><unclosed>\x00\x00<jex-string>x</jex-string>\x00" + xml_document(request))
    # Events (a client closing elsewhere) may come first: the answer is the response.
    check(xml.receive_response()[0].get(KEY_ID) == 7, "xml: bad, empty and non-record documents skipped")
    endless = Client(ports[1], True)
    try:
        endless.send_raw(b"<jex-int-map>" + b" " * (2 << 20))
    except OSError:
        pass  # closed while sending
    check(endless.is_closed(), "xml document over the limit: connection closed")
    check(bystander.call("Event.GetFilter", [], packet_id=5).get(KEY_ID) == 5, "the other connection still answers")
    check(split.call("Event.GetFilter", [], packet_id=6).get(KEY_ID) == 6, "the split connection still answers")


def collect(client):
    """The events that reached the client before the answer to a ping."""
    client.request("Test.Ping", [])
    return client.receive_response()[1]


def events(ports):
    """Filters per connection, broadcasts to several clients on both ports."""
    clients = [Client(ports[0]), Client(ports[0]), Client(ports[1], True), Client(ports[1], True)]
    filtering, trigger = clients[0], clients[1]
    expect_error(filtering.call("Event.FilterAll", []), 0, 0, None, "FilterAll")
    listed = filtering.call("Event.GetFilter", [])[KEY_DATA]
    check(all("Event.Connect/%d" % n in listed for n in range(7)), "FilterAll lists Event.Connect/0..6")
    check("Event.ClientNotification/29" not in listed, "FilterAll leaves notification 29 out")
    clients[2].call("Event.SetFilter", [["Event.ClientNotification/29/add", 42]])
    trigger.request("Test.Connect", [1, 4])
    seen = {1: trigger.receive_response()[1]}
    for i in (0, 2, 3):
        seen[i] = collect(clients[i])
    codes = {i: [(e[KEY_CMD], e[KEY_DATA].get(0x107014)) for e in evs] for i, evs in seen.items()}
    check(codes[0] == [], "the FilterAll connection gets no Connect event: %r" % codes[0])
    for i in (1, 2, 3):
        check(codes[i] == [("Event.Connect", 1)], "client %d gets the Connect event: %r" % (i, codes[i]))
    # Letting one signature through again.
    filtering.call("Event.SetFilter", [["Event.Connect/1/remove"]])
    filtering.request("Test.Connect", [1, 4])
    check([e[KEY_CMD] for e in filtering.receive_response()[1]] == ["Event.Connect"], "Event.Connect/1 let through again")
    filtering.request("Test.Connect", [2, 4])
    check(filtering.receive_response()[1] == [], "Event.Connect/2 still filtered")
    # Notification 29 reaches even the FilterAll client when a client closes;
    # the explicit filter of client 2 holds it back.
    clients[3].close()
    deadline = time.time() + 10
    evs = []
    while time.time() < deadline and not any(e[KEY_DATA].get(0x107016) == 29 for e in evs):
        evs += collect(filtering)
    check(any(e[KEY_DATA].get(0x107016) == 29 for e in evs), "notification 29 after a close: %r" % evs)
    check(not any(e[KEY_DATA].get(0x107016) == 29 for e in collect(clients[2])), "an explicit filter holds 29 back")
    expect_error(filtering.call("Event.ClearFilter", []), 0, 0, None, "ClearFilter")
    check(filtering.call("Event.GetFilter", [])[KEY_DATA] == [], "ClearFilter empties the set")
    filtering.request("Test.Connect", [3, 0])
    check(len(filtering.receive_response()[1]) == 1, "after ClearFilter every event comes")


def many_ends(ports):
    """1,500 clients taken by the engine (500 on each port) end at once, by a
    reset, and each end is told to every client left, the ended ones among
    them: the engine lives through it and answers the client that stayed."""
    import resource
    resource.setrlimit(resource.RLIMIT_NOFILE, (resource.getrlimit(resource.RLIMIT_NOFILE)[1],) * 2)
    ending = []
    for port in ports:
        for _ in range(500):
            s = socket.socket()
            s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            s.connect(("127.0.0.1", port))
            ending.append(s)
    # Answered, the last client was taken, and every one before it.
    staying = Client(ports[0], timeout=60)
    collect(staying)
    for s in ending:
        s.close()
    try:
        collect(staying)
        collect(staying)
    except (OSError, EOFError) as e:
        check(False, "the engine ended or closed the client that stayed: %r" % e)


def too_many(ports):
    """Past the 512 clients the binary port serves at once, a client is
    closed as it connects, while those served go on; one that ends makes
    room for the next."""
    import resource
    resource.setrlimit(resource.RLIMIT_NOFILE, (resource.getrlimit(resource.RLIMIT_NOFILE)[1],) * 2)
    served = [Client(ports[0], timeout=30) for _ in range(512)]
    collect(served[-1])
    extra = socket.create_connection(("127.0.0.1", ports[0]), timeout=30)
    try:
        check(extra.recv(1) == b"", "the 513th client is closed at once")
    except ConnectionResetError:
        pass
    except socket.timeout:
        check(False, "the 513th client was kept")
    collect(served[0])
    served.pop().close()
    deadline = time.time() + 30
    while True:
        try:
            collect(Client(ports[0], timeout=30))
            break
        except (OSError, EOFError) as e:
            if time.time() > deadline:
                check(False, "no client taken after one of the 512 ended: %r" % e)
                break
            time.sleep(0.2)


def shared_budget(ports):
    """What the binary port holds of packets that have not ended is bound
    for all its clients together (32 MB): of 40 clients each sending all but
    the last byte of a packet of 1,000,000 bytes (under the 1 MB a packet
    may have), those whose packet takes the server past it are closed, the
    others kept, and another client is answered."""
    import select
    bystander = Client(ports[0])
    body = 1000000
    clients = [Client(ports[0], timeout=30) for _ in range(40)]
    for client in clients:
        client.send_raw(struct.pack("<HHI", 0x6B76, 8, body) + b"x" * (body - 1))
    closed, deadline, quiet_until = set(), time.time() + 30, None
    while time.time() < deadline and (quiet_until is None or time.time() < quiet_until):
        open_socks = [c.sock for c in clients if c.sock not in closed]
        readable, _, _ = select.select(open_socks, [], [], 0.2)
        for sock in readable:
            try:
                if sock.recv(65536):
                    continue
            except ConnectionResetError:
                pass
            closed.add(sock)
            quiet_until = time.time() + 1
    check(closed, "no client closed with 40 MB of packets unended")
    check(len(closed) < len(clients), "every client closed")
    check(bystander.call("Event.GetFilter", [], packet_id=5).get(KEY_ID) == 5, "the other client is answered")


def long_answer(ports):
    """On the binary and the XML port: a client reads an answer of 4 MB
    slowly while events go to every client, and gets the answer and every
    event (what it asked for is no sign of a client that reads nothing, nor
    are the events waiting behind it); then 8 MB of events cut the client
    that reads nothing, while the reader, reading them, stays and answers."""
    import threading
    length, small, large = 4 << 20, "s" * 1000, "L" * 60000

    def payload(event):
        """The text a notification event carries, else None."""
        data = event.get(KEY_DATA)
        text = data.get(NOTIFICATION_DATA) if isinstance(data, dict) else None
        return text if isinstance(text, str) else None
    for xml, port in ((False, ports[0]), (True, ports[1])):
        name = "xml" if xml else "binary"
        silent = Client(port, xml, timeout=30, receive_buffer=4096)
        reader = Client(port, xml, timeout=30, receive_buffer=65536)
        trigger = Client(ports[0], timeout=30)
        reader.request("Test.Long", [length], packet_id=7)
        raised = 0
        try:
            while len(reader.buffer) < length:
                trigger.call("Test.Notify", [42, small])
                raised += 1
                time.sleep(0.01)
                reader._fill()
            answer, before = reader.receive_response()
        except (OSError, EOFError, Closed) as e:
            check(False, "%s: the client reading a long answer was cut: %r" % (name, e))
            continue
        check(answer.get(KEY_ID) == 7 and answer.get(KEY_DATA) == "a" * length,
              "%s: the long answer came whole" % name)
        check(raised > 50, "%s: events went while the answer was read (%d)" % (name, raised))
        seen = {"small": sum(1 for e in before if payload(e) == small), "large": 0, "failure": None}

        def read_everything():
            """Every packet to the reader, up to the answer to its ping."""
            try:
                while True:
                    packet = reader.receive()
                    if packet.get(KEY_TYPE) == 1:
                        return
                    kind = {small: "small", large: "large"}.get(payload(packet))
                    if kind:
                        seen[kind] += 1
            except (OSError, EOFError, Closed) as e:
                seen["failure"] = repr(e)
        thread = threading.Thread(target=read_everything, daemon=True)
        thread.start()
        flood = 140
        for _ in range(flood):
            trigger.call("Test.Notify", [42, large])
        reader.request("Test.Ping", [], packet_id=9)
        thread.join(60)
        check(not thread.is_alive() and seen["failure"] is None,
              "%s: the reading client was cut in the flood: %s" % (name, seen["failure"]))
        check(seen["small"] == raised,
              "%s: every event raised during the long answer came (%d of %d)" % (name, seen["small"], raised))
        check(seen["large"] == flood, "%s: the reader had %d of the %d flood events" % (name, seen["large"], flood))
        check(silent.is_closed(), "%s: the client that reads nothing was kept through 8 MB of events" % name)
        check(trigger.call("Event.GetFilter", [], packet_id=5).get(KEY_ID) == 5, "%s: the other client answers" % name)
        for client in (silent, reader, trigger):
            client.close()


def burst(ports):
    """On the binary and the XML port: 2 MB of events queued in one turn of
    the engine's loop (as a sync package's changes are) cut no client that
    reads them: the reader gets every one and is answered after them; a
    client that reads nothing is cut once it has taken nothing for a while
    as events go on."""
    count, large = 40, "B" * 50000
    for xml, port in ((False, ports[0]), (True, ports[1])):
        name = "xml" if xml else "binary"
        silent = Client(port, xml, timeout=30, receive_buffer=4096)
        reader = Client(port, xml, timeout=30, receive_buffer=65536)
        trigger = Client(ports[0], timeout=30)
        # Each client is served once before the burst, so it is connected.
        for client in (silent, reader):
            client.call("Test.Ping", [])
        trigger.call("Test.NotifyMany", [count, 42, large])
        try:
            reader.request("Test.Ping", [], packet_id=11)
            answer, before = reader.receive_response()
        except (OSError, EOFError, Closed) as e:
            check(False, "%s: the client reading a burst of events was cut: %r" % (name, e))
            continue
        got = sum(1 for e in before if isinstance(e.get(KEY_DATA), dict) and e[KEY_DATA].get(NOTIFICATION_DATA) == large)
        check(answer.get(KEY_ID) == 11 and got == count,
              "%s: the reader had %d of the %d events of the burst, then its answer" % (name, got, count))
        # Events go on (the system takes a few megabytes off a client that
        # reads nothing before its socket stops taking any); the client that
        # reads nothing is cut in time (the others are told a client closed:
        # notification 29), the reader never.
        end, cut = time.monotonic() + 60, False
        while not cut and time.monotonic() < end:
            trigger.call("Test.Notify", [42, large])
            try:
                reader.request("Test.Ping", [])
                events = reader.receive_response()[1]
            except (OSError, EOFError, Closed) as e:
                check(False, "%s: the reader was cut after the burst: %r" % (name, e))
                break
            cut = any(isinstance(e.get(KEY_DATA), dict) and e[KEY_DATA].get(NOTIFICATION_TYPE) == 29 for e in events)
            time.sleep(0.1)
        check(cut and silent.is_closed(), "%s: the client that reads nothing was kept for a minute of events" % name)
        for client in (silent, reader, trigger):
            client.close()


def held(ports):
    """A request answered when its task ends, on the connection that sent it."""
    waiting, other = Client(ports[0]), Client(ports[1], True)
    waiting.request("Test.Hold", [4711], packet_id=21, echo=3)
    response = other.call("Test.Release", [4711, "done"])
    expect_error(response, 0, 0, None, "release")
    response = waiting.receive_response()[0]
    check(response.get(KEY_ID) == 21 and response.get(KEY_ECHO) == 3, "held answer keeps id and echo: %r" % response)
    check(response.get(KEY_DATA) == "done" and response.get(KEY_RESULT).code == 0, "held answer carries the result: %r" % response)
    expect_error(other.call("Test.Release", [4711, "again"]), 100, 0xC0010005, None, "a second release finds nothing")


def observer(ports):
    listener = Client(ports[2])
    client = Client(ports[0])
    client.call("Test.Ping", [{0x10080F: "secret-password", 1: "kept"}], packet_id=8)
    seen = [listener.receive(), listener.receive()]
    check([e[KEY_CMD] for e in seen] == ["Event.PacketObserved"] * 2, "two observed packets: %r" % seen)
    check([e[KEY_DATA][0] for e in seen] == [1, 0], "received, then sent")
    record = seen[0][KEY_DATA]
    check(record[2] == "127.0.0.1" and (record[3] & 0xFFFF) == ports[0], "client address and server port: %r" % record)
    args = record[1][KEY_DATA]
    check(args[0][0x10080F] == "*****" and args[0][1] == "kept", "the password is masked: %r" % args)


def foreign(ports):
    """Run as another user: the engine closes the connection unanswered."""
    client = Client(ports[0])
    try:
        client.request("Event.GetFilter", [], packet_id=1)
    except OSError:
        return
    check(client.is_closed(), "a foreign user's connection is closed")


def allowed(ports):
    """Run as an allow-listed user: ordinary calls work, guarded ones are refused."""
    client = Client(ports[0])
    expect_error(client.call("Event.GetFilter", []), 0, 0, None, "allow-listed call")
    expect_error(client.call("Test.Guarded", []), 101, 0xC0010007, None, "guarded call refused")


NOT_FOUND_FILE, INVALID_STATE = 0xC0080003, 0xC0010007
LISTING = "/Media/Others/Listing"


def device(ports):
    """The Device adapter: a table of call -> answer, paged listings per
    connection, files only below the shared folders."""
    client = Client(ports[0])
    refused = (101, INVALID_PARAMETER, "the path is outside the shared folders")
    table = [
        ("BrowseURL", ["http://example.invalid/"], (0, 0, None)),
        ("BrowseURL extra", ["http://example.invalid/", 5], (0, 0, None)),
        ("BrowseURL missing", [], (101, INVALID_PARAMETER, "argument 1 cannot be null")),
        ("MakeVoiceCall", ["+15550100"], (0, 0, None)),
        ("SendSMS", [7], (101, INVALID_PARAMETER, "argument 1 is the wrong type")),
        ("GetFile", [LISTING + "/file101.txt"], (0, 0, None)),
        ("GetFile", [LISTING + "/missing.txt"], (101, NOT_FOUND_FILE, "the specified path does not exist")),
        ("GetFile", [None], (101, INVALID_PARAMETER, "a file path is required")),
        ("GetFile", ["/Home/data/secret.bin"], refused),
        ("GetFile", ["/Media/../Home/data/secret.bin"], refused),
        ("GetFile", ["Media/Others"], refused),
        ("GetFile", ["JEX_FOLDER_PHOTO/a.jpg"], (101, UNSUPPORTED, "failed to obtain special file manager")),
        ("GetFileList", ["JEX_FOLDER_ROOT", None, None], (101, UNSUPPORTED, "failed to obtain special file manager")),
        ("GetFileList", ["/Media/None", None, None], (101, NOT_FOUND_FILE, "the specified path does not exist")),
        ("DeleteFile", ["/Media/Others/missing.txt"], (101, NOT_FOUND_FILE, "the specified file does not exist")),
        ("DeleteFile", ["/Media"], (101, INVALID_PARAMETER, "a shared folder cannot be deleted")),
        ("DeleteFile", ["/Home/data/secret.bin"], refused),
        ("DeleteFile", ["/Media/Others/victim.txt"], (0, 0, None)),
        ("HasFeature", [0], (0, 0, None)),
        ("HasFeature", [1], (101, INVALID_PARAMETER, "unknown feature id 1")),
        ("OpenFileInViewer", ["/Media/Others/victim.txt"], (101, UNSUPPORTED, None)),
        ("SetFastDormancyEnabled", [True], (101, UNSUPPORTED, "failed to set fast dormancy")),
        ("NotifyNetworkActivity", [], (0, 0, None)),
    ]
    for what, args, (code, result, desc) in table:
        expect_error(client.call("Device." + what.split()[0], args), code, result, desc, "Device.%s %r" % (what, args))
    descriptor = client.call("Device.GetFile", [LISTING + "/file101.txt"])[KEY_DATA]
    check(descriptor.get(0x107046) == LISTING + "/file101.txt" and descriptor.get(0x107047) is False
          and descriptor.get(0x107048) == 5 and 0x107049 in descriptor, "file descriptor: %r" % descriptor)
    folder = client.call("Device.GetFile", [LISTING])[KEY_DATA]
    check(folder.get(0x107047) is True and 0x107048 not in folder, "a folder has no size: %r" % folder)
    check(client.call("Device.HasFeature", [0])[KEY_DATA] is True, "time zones are supported")

    def page(c, first, count):
        return [d[0x107046] for d in c.call("Device.GetFileList", [LISTING, first, count])[KEY_DATA]]

    other = Client(ports[1], True)
    pages = [page(client, None, 10), page(client, False, 10)]
    interleaved = page(other, None, 3)
    pages += [page(client, False, 10), page(client, False, 10)]
    check([len(p) for p in pages] == [10, 10, 5, 0], "pages of 10: %r" % [len(p) for p in pages])
    check(len(set(sum(pages, []))) == 25, "the pages list every file once")
    check(len(interleaved) == 3 and page(other, False, 3) != interleaved, "another connection pages on its own")
    check(page(client, True, 10) == pages[0], "the first-entry flag starts again")
    check(len(page(client, None, None)) == 25 and len(page(client, None, 0)) == 25, "no count lists all")
    check(page(client, None, -1) == [], "a negative count lists nothing")
    check(page(client, None, None) and page(other, None, None), "")
    check(client.call("Device.GetFileList", [LISTING + "/file101.txt", None, None])[KEY_DATA] == [], "a file lists nothing")


def device_foreign(ports):
    """An allow-listed user of another uid reaches no files."""
    client = Client(ports[0])
    expect_error(client.call("Device.GetFile", ["/Media/Others"]), 101, INVALID_STATE, None, "file function refused")
    expect_error(client.call("Device.HasFeature", [0]), 0, 0, None, "an ordinary function works")


def main():
    name, ports = sys.argv[1], [int(p) for p in sys.argv[2:5]]
    if len(sys.argv) > 5:
        os.setuid(int(sys.argv[5]))
    globals()[name](ports)
    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
