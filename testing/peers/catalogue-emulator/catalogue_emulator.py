#!/usr/bin/python3
"""Loopback emulator of the music catalogue web API.

Two listeners on 127.0.0.1 with free ports: plain HTTP for the catalogue API
and the catalogue's web site, HTTPS for the account host (certificate of a
per-run test CA made with openssl in --tls-dir). On start it prints one JSON
line {"http": port, "https": port, "ca": path} and serves until stdin closes.

Baskets are kept per id: create makes "b-1001", "b-1002" ..., additem adds a
release (7.99) or, with trackid, a track (0.79), removeitem drops an item, and
an unknown basket id answers error 7001.

Signed calls (any path under /1.2/oauth/ or /1.2/user/, GET query or POST
form body) are verified with oauthlib's signature functions: a wrong
signature, a reused nonce, a wrong consumer key or an unknown token answers
401. Unsigned calls must carry the consumer key and the configured country.
Replies come from --fixtures: "<path with / as _>.xml" (for example
1.2_release_details.xml), or more particular files for one id or page
(see Handler.fixture); a path may be given a behaviour on demand.

Pictures and audio files: GET /images/NAME and /media/NAME serve the
fixtures' images/ and media/ files (a Range request gets the rest from that
byte; --media-rate slows the files down to that many bytes a second).

Control (plain HTTP):
  GET  /__control/requests      the requests so far (JSON list)
  POST /__control/behave        {"path": "/1.2/...", "mode": ..., ...}
       modes: "status" (code, body), "redirect" (location, count, bare_lf,
       no_location), "silent" (never answers), "stall" (headers, no body),
       "oversize" (bytes), "cut" (fraction: the path's answer as it would
       be, cut to that fraction of its bytes, with the Content-Length of
       what is sent), "drop" (fraction: the path's answer with the
       Content-Length of the whole, the connection closed after that
       fraction of its bytes), "hold" (the call is carried out, then
       never answered: the connection is held for seconds, 30 by default,
       and closed), "reset" (the call is carried out, then the connection
       is reset without an answer; with count, only that many calls, the
       later ones answered as usual; hold and reset with "reused": true
       take only calls that come on a link that carried a call before, the
       others pass and are not counted), "fixture" (name: another fixture file), "skew"
       (seconds: the "Date" header of the path's answers that far off),
       "locker" (albums, tracks, downloads: a locker of that many albums
       made up on the fly, paged by the call's pagesize and page and sorted
       by its sort key, "purchaseDate desc" or "releaseTitle asc"; each
       album has that many tracks whose download addresses start with the
       downloads prefix, or none when it is empty), "tracks" (first_release,
       first_track, per_release, price: the track list of any release from
       first_release on made up on the fly: release R holds the tracks
       first_track + (R - first_release) * per_release + k for k from 0
       below per_release, each at that price, paged by the call's pagesize
       and page)
Each request recorded holds the answer's status code as "answer" once it
is sent ("lost" when a hold or reset behaviour kept it back) and as "link"
the place of the call on its connection (1: the connection's first).
A wrong user name or password answers the authorisation with error 1002.
Sign-up (/1.2/user/signup, signed without a token) adds an account that can
then sign in; an address that has one answers error 2003.

With --demo FILE (JSON: "cards", a list of {id, type, last4digits, default},
and "locker", the release ids bought before) the account's cards, purchases
and locker are kept: a card added (a number of 12 digits or more; one
starting 4000 is refused with error 3001) is listed, deleted or made the
default; buying the basket (or one item) puts its releases and tracks into
the locker, newest first, and empties the basket; the locker is built from
the fixtures' release details and tracks, with download addresses
http://MEDIA_HOST/media/TRACKID.mp3. What the emulator issued (baskets and
their items, the account's cards and purchases, signed-up accounts) is
written to state.json beside FILE after each change and read at the next
start, so a client that keeps a basket id finds its basket again. Searches
(release, artist, track) answer only the fixture's results whose titles
and names hold every word of the query.
"""

import argparse
import email.utils
import json
import os
import secrets
import socket
import ssl
import struct
import subprocess
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import urlsplit
from xml.etree import ElementTree
from xml.sax.saxutils import escape

from oauthlib.oauth1.rfc5849 import signature


class State:
    def __init__(self, args):
        self.args = args
        self.lock = threading.Lock()
        self.requests = []
        self.behaviours = {}
        self.nonces = set()
        self.request_tokens = {}   # token -> {"secret":, "authorised":}
        self.access_tokens = {}    # token -> secret
        self.baskets = {}
        self.next_item = 1
        self.accounts = {args.user: args.password}   # e-mail -> password
        # With --demo: the account's cards and bought releases, and what the
        # runs issued (baskets, accounts), kept in state.json beside the file.
        self.demo = None
        self.saved = ""
        if args.demo:
            with open(args.demo, encoding="utf-8") as f:
                demo = json.load(f)
            self.demo = {"cards": demo.get("cards", []), "next_card": 1,
                         "locker": [{"release": r, "tracks": None, "date": "2010-05-01T10:00:00Z"}
                                    for r in demo.get("locker", [])]}
            self.saved = os.path.join(os.path.dirname(os.path.abspath(args.demo)), "state.json")
            self.load()

    def load(self):
        try:
            with open(self.saved, encoding="utf-8") as f:
                kept = json.load(f)
        except FileNotFoundError:
            return
        self.demo = kept["demo"]
        self.baskets = kept["baskets"]
        self.next_item = kept["next_item"]
        self.accounts.update(kept["accounts"])

    def save(self):
        """Writes what the runs issued aside, then over the kept file (with
        the lock held); nothing without --demo."""
        if not self.saved:
            return
        kept = {"demo": self.demo, "baskets": self.baskets, "next_item": self.next_item, "accounts": self.accounts}
        with open(self.saved + ".part", "w", encoding="utf-8") as f:
            json.dump(kept, f, indent=1)
            f.flush()
            os.fsync(f.fileno())
        os.replace(self.saved + ".part", self.saved)


STATE = None


def xml_reply(inner="", status="ok"):
    return ('<?xml version="1.0" encoding="utf-8"?>\n<response status="%s" version="1.2">%s</response>\n'
            % (status, inner)).encode("utf-8")


def price_xml(value):
    return ("<price><currency code=\"GBP\">GBP</currency><value>%.2f</value>"
            "<formattedPrice>\u00a3%.2f</formattedPrice></price>" % (value, value))


def basket_xml(basket_id, items):
    rows = "".join(
        "<basketItem id=\"%s\"><type>%s</type><itemName>%s</itemName><artistName>%s</artistName>"
        "<trackId>%s</trackId><releaseId>%s</releaseId>%s</basketItem>"
        % (i["id"], i["type"], escape(i.get("name") or "%s %s" % (i["type"].title(), i["track"] or i["release"])),
           escape(i.get("artist") or "The Harbour Band"), i["track"], i["release"], price_xml(i["price"]))
        for i in items)
    total = sum(i["price"] for i in items)
    return "<basket id=\"%s\">%s<basketItems>%s</basketItems></basket>" % (basket_id, price_xml(total), rows)


def locker_xml(b, params):
    """One page of a made-up locker: album i (from 0) has id 8100 + i, was
    bought i days before the newest and is titled so that the title order
    runs against the date order."""
    count, per_album = int(b.get("albums", 0)), int(b.get("tracks", 2))
    downloads = b.get("downloads", "http://dl.sonara.test/")
    albums = list(range(count))   # newest purchase first
    sort = params.get("sort", "purchaseDate desc")
    if sort == "releaseTitle asc":
        albums.sort(key=lambda i: "Album %03d" % (count - i))
    elif sort != "purchaseDate desc":
        albums = []
    size, page = int(params.get("pagesize", 10)), int(params.get("page", 1))
    rows = []
    for i in albums[(page - 1) * size:page * size]:
        album = 8100 + i
        tracks = "".join(
            "<lockerTrack><track id=\"%d\"><title>Track %d-%d</title><version/><artist id=\"501\"><name>The Harbour "
            "Band</name></artist></track><remainingDownloads>3</remainingDownloads><purchaseDate>2010-05-01T10:00:00Z"
            "</purchaseDate><downloadUrls>%s</downloadUrls></lockerTrack>"
            % (album * 100 + t, i, t, "<downloadUrl><url>%s%d.mp3</url><format id=\"17\"><fileFormat>MP3</fileFormat>"
               "<bitRate>320</bitRate><drmFree>true</drmFree></format></downloadUrl>" % (downloads, album * 100 + t)
               if downloads else "")
            for t in range(1, per_album + 1))
        rows.append("<lockerRelease><release id=\"%d\"><title>Album %03d</title><version/><type>album</type>"
                    "<artist id=\"501\"><name>The Harbour Band</name></artist><image>http://img.example/%d_50.jpg"
                    "</image><releaseDate>2010-01-01</releaseDate></release><lockerTracks>%s</lockerTracks>"
                    "</lockerRelease>" % (album, count - i, album, tracks))
    return "<locker><lockerReleases>%s</lockerReleases></locker>" % "".join(rows)


def made_up_tracks_xml(b, params):
    """One page of a made-up release's track list (the "tracks" behaviour)."""
    first, per = int(b.get("first_release", 0)), int(b.get("per_release", 10))
    try:
        release = int(params.get("releaseid", ""))
    except ValueError:
        release = first - 1
    ids = [int(b.get("first_track", 0)) + (release - first) * per + k for k in range(per)] if release >= first else []
    size, page = int(params.get("pageSize", params.get("pagesize", 200))), int(params.get("page", 1))
    rows = "".join(
        "<track id=\"%d\"><title>Track %d</title><version/><artist id=\"501\"><name>The Harbour Band</name></artist>"
        "<trackNumber>%d</trackNumber><release id=\"%d\"><title>Album %d</title></release>%s</track>"
        % (t, t, n + 1, release, release, price_xml(float(b.get("price", 0.79))))
        for n, t in enumerate(ids) if (page - 1) * size <= n < page * size)
    return ("<tracks><page>%d</page><pageSize>%d</pageSize><totalItems>%d</totalItems>%s</tracks>"
            % (page, size, len(ids), rows))


def matching(body, query):
    """A search reply with only the results whose texts (titles and names)
    hold every word of the query, ignoring case; totalItems counts them."""
    document = ElementTree.fromstring(body)
    results = document.find("searchResults")
    if results is None:
        return body
    words = query.lower().split()
    for result in results.findall("searchResult"):
        texts = " ".join(e.text or "" for e in result.iter() if e.tag in ("title", "name")).lower()
        if not all(w in texts for w in words):
            results.remove(result)
    total = results.find("totalItems")
    if total is not None:
        total.text = str(len(results.findall("searchResult")))
    return b'<?xml version="1.0" encoding="utf-8"?>\n' + ElementTree.tostring(document, encoding="utf-8", xml_declaration=False)


def error_reply(code, message):
    return xml_reply('<error code="%d"><errorMessage>%s</errorMessage></error>' % (code, message), "error")


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    secure = False
    cut = None   # the fraction of its answer's bytes the current call gets
    drop = None  # the fraction after which the current call's connection closes
    lost = None  # "hold" or "reset" behaviour: the current call acts, its answer is lost
    record = None  # what the requests list holds of the current call

    def log_message(self, fmt, *args):
        pass

    def do_GET(self):
        self.handle_call("GET", b"")

    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        self.handle_call("POST", self.rfile.read(length) if length else b"")

    # --- plumbing ---------------------------------------------------------
    def send(self, code, body, content_type="text/xml", extra=None):
        if self.record is not None:
            self.record["answer"] = "lost" if self.lost is not None else code
        if self.lost is not None:
            return self.lose_answer(self.lost)
        extra = extra or {}
        if self.cut is not None and code == 200:
            body = body[:int(len(body) * self.cut)]
        sent = body
        if self.drop is not None and code == 200:
            sent = body[:int(len(body) * self.drop)]
            self.close_connection = True
        if "Date" in extra:
            # One "Date" only: the given one instead of the server's own.
            self.send_response_only(code)
            self.send_header("Server", self.version_string())
        else:
            self.send_response(code)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for k, v in extra.items():
            self.send_header(k, v)
        self.end_headers()
        self.wfile.write(sent)

    def lose_answer(self, b):
        """The call has been carried out; its answer never leaves."""
        self.close_connection = True
        if b["mode"] == "hold":
            time.sleep(b.get("seconds", 30))
            return
        # SO_LINGER of 0: the close sends a reset instead of a FIN.
        self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        self.connection.close()

    def scheme_host(self):
        return ("https://" if self.secure else "http://") + self.headers.get("Host", "")

    def handle_call(self, method, body):
        self.cut = self.drop = self.lost = self.record = None
        # One handler serves one connection, a call after the other.
        self.calls_on_link = getattr(self, "calls_on_link", 0) + 1
        parts = urlsplit(self.path)
        path, query = parts.path, parts.query
        record = {"method": method, "path": path, "query": query, "secure": self.secure,
                  "body": body.decode("utf-8", "replace"), "headers": dict(self.headers.items()), "answer": None,
                  "link": self.calls_on_link}
        if path.startswith("/__control/"):
            return self.control(path, body)
        with STATE.lock:
            STATE.requests.append(record)
            behaviour = STATE.behaviours.get(path)
            if behaviour and behaviour.get("reused") and self.calls_on_link == 1:
                behaviour = None
            if behaviour and behaviour["mode"] in ("hold", "reset") and "count" in behaviour:
                if behaviour["count"] > 0:
                    behaviour["count"] -= 1
                else:
                    behaviour = None
        self.record = record
        self.cut = float(behaviour["fraction"]) if behaviour and behaviour["mode"] == "cut" else None
        self.drop = float(behaviour["fraction"]) if behaviour and behaviour["mode"] == "drop" else None
        self.lost = behaviour if behaviour and behaviour["mode"] in ("hold", "reset") else None
        if behaviour and self.misbehave(behaviour):
            return
        if path.startswith("/images/") or path.startswith("/media/"):
            return self.media_file(path)
        if path.startswith("/1.2/oauth/") or path.startswith("/1.2/user/"):
            return self.signed_call(method, path, query, body, record, behaviour)
        return self.unsigned_call(path, query, behaviour)

    def control(self, path, body):
        if path == "/__control/requests":
            with STATE.lock:
                data = json.dumps(STATE.requests).encode()
            return self.send(200, data, "application/json")
        if path == "/__control/behave":
            order = json.loads(body or b"{}")
            with STATE.lock:
                if order.get("mode"):
                    STATE.behaviours[order["path"]] = order
                else:
                    STATE.behaviours.pop(order.get("path"), None)
            return self.send(200, b"{}", "application/json")
        return self.send(404, b"no such control", "text/plain")

    def misbehave(self, b):
        mode = b["mode"]
        if mode == "status":
            body = b.get("body", "<html><body>failure</body></html>").encode()
            self.send(int(b["code"]), body, "text/html")
            return True
        if mode == "redirect":
            left = b.get("count", 1)
            if left <= 0:
                return False
            with STATE.lock:
                b["count"] = left - 1
            eol = b"\n" if b.get("bare_lf") else b"\r\n"
            head = b"HTTP/1.1 302 Found" + eol
            if not b.get("no_location"):
                head += b"Location: " + b.get("location", self.path).encode() + eol
            head += b"Content-Length: 0" + eol + eol
            self.wfile.write(head)
            return True
        if mode == "silent":
            time.sleep(b.get("seconds", 30))
            self.close_connection = True
            return True
        if mode == "stall":
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            self.wfile.flush()
            time.sleep(b.get("seconds", 30))
            self.close_connection = True
            return True
        if mode == "oversize":
            self.send(200, b"<" + b"x" * int(b.get("bytes", 8 * 1024 * 1024)))
            return True
        return False

    def fixture(self, path, name=None, params=None):
        """The fixture of a path: "<base>.<id>.p<page>.xml", "<base>.<id>.xml",
        "<base>.p<page>.xml" or "<base>.xml", the first that exists, where id
        is the call's release, artist, track or basket id (or its tags) and page
        its page."""
        if name:
            candidates = [name]
        else:
            base = path.strip("/").replace("/", "_")
            params = params or {}
            page = params.get("page", "")
            ids = [params[k] for k in ("releaseid", "artistid", "trackid", "basketid", "tags") if params.get(k)]
            candidates = []
            for key in ids[:1]:
                if page:
                    candidates.append("%s.%s.p%s.xml" % (base, key, page))
                candidates.append("%s.%s.xml" % (base, key))
            if page and page != "1":
                candidates.append("%s.p%s.xml" % (base, page))
            candidates.append(base + ".xml")
        for candidate in candidates:
            full = os.path.join(STATE.args.fixtures, os.path.basename(candidate))
            if os.path.isfile(full):
                with open(full, "rb") as f:
                    return f.read()
        return None

    def media_file(self, path):
        """A picture (/images/NAME) or an audio file (/media/NAME) from the
        fixtures' folder of that name; a Range of bytes gives 206."""
        folder, name = path.strip("/").split("/", 1)
        full = os.path.join(STATE.args.fixtures, folder, os.path.basename(name))
        if not os.path.isfile(full):
            return self.send(404, b"<html><body>not found</body></html>", "text/html")
        with open(full, "rb") as f:
            data = f.read()
        kind = {".png": "image/png", ".jpg": "image/jpeg", ".mp3": "audio/mpeg"}.get(
            os.path.splitext(full)[1], "application/octet-stream")
        ranged = self.headers.get("Range", "")
        if ranged.startswith("bytes=") and ranged[6:].split("-")[0].isdigit():
            start = int(ranged[6:].split("-")[0])
            if start >= len(data):
                return self.send(416, b"", kind, {"Content-Range": "bytes */%d" % len(data)})
            return self.send_media(206, data[start:], kind,
                                   {"Content-Range": "bytes %d-%d/%d" % (start, len(data) - 1, len(data))})
        return self.send_media(200, data, kind)

    def send_media(self, code, data, kind, extra=None):
        """A file's bytes, at --media-rate bytes a second when one is set."""
        rate = STATE.args.media_rate
        if rate <= 0:
            return self.send(code, data, kind, extra)
        if self.record is not None:
            self.record["answer"] = code
        self.send_response(code)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(data)))
        for k, v in (extra or {}).items():
            self.send_header(k, v)
        self.end_headers()
        step = max(1, rate // 10)
        for at in range(0, len(data), step):
            self.wfile.write(data[at:at + step])
            self.wfile.flush()
            time.sleep(0.1)

    # --- unsigned catalogue calls ----------------------------------------
    def unsigned_call(self, path, query, behaviour):
        params = dict(signature.collect_parameters(uri_query=query))
        is_site = path.startswith("/stores/")
        if not is_site:
            if params.get("oauth_consumer_key") != STATE.args.consumer_key:
                return self.send(401, error_reply(2001, "Invalid consumer key"))
            needs_country = path != "/1.2/track/preview"
            if needs_country and params.get("country") != STATE.args.country:
                return self.send(200, error_reply(1001, "Invalid country"))
        name = behaviour.get("name") if behaviour and behaviour["mode"] == "fixture" else None
        if behaviour and behaviour["mode"] == "tracks" and path == "/1.2/release/tracks":
            return self.send(200, xml_reply(made_up_tracks_xml(behaviour, params)))
        if name is None and path.startswith("/1.2/basket"):
            return self.basket_call(path, params)
        body = self.fixture(path, name, params)
        if body is None:
            return self.send(404, b"<html><body>not found</body></html>", "text/html")
        if STATE.demo is not None and name is None and path.endswith("/search"):
            body = matching(body, params.get("q", ""))
        return self.send(200, body)

    # --- baskets, kept per id ----------------------------------------------
    def basket_call(self, path, params):
        with STATE.lock:
            if path == "/1.2/basket/create":
                basket_id = "b-%d" % (1001 + len(STATE.baskets))
                STATE.baskets[basket_id] = []
                STATE.save()
            else:
                basket_id = params.get("basketid", "")
                if basket_id not in STATE.baskets:
                    return self.send(200, error_reply(7001, "Basket not found"))
                items = STATE.baskets[basket_id]
                if path == "/1.2/basket/additem":
                    track = params.get("trackid", "")
                    items.append(dict({"id": "i%d" % STATE.next_item,
                                       "type": "track" if track else "release", "release": params.get("releaseid", ""),
                                       "track": track, "price": 0.79 if track else 7.99},
                                      **self.item_names(params.get("releaseid", ""), track)))
                    STATE.next_item += 1
                    STATE.save()
                elif path == "/1.2/basket/removeitem":
                    items[:] = [i for i in items if i["id"] != params.get("itemid")]
                    STATE.save()
                elif path != "/1.2/basket":
                    return self.send(404, b"<html><body>not found</body></html>", "text/html")
            items = list(STATE.baskets[basket_id])
        return self.send(200, xml_reply(basket_xml(basket_id, items)))

    # --- signed account calls --------------------------------------------
    def verify(self, method, path, query, body):
        """The token of a correctly signed call, "" without one, None when refused."""
        form = body.decode("utf-8") if body else None
        try:
            params = signature.collect_parameters(uri_query=query, body=form, exclude_oauth_signature=False)
        except ValueError:
            return None, "bad parameters"
        given = [v for k, v in params if k == "oauth_signature"]
        others = [(k, v) for k, v in params if k != "oauth_signature"]
        fields = dict(others)
        if len(given) != 1 or fields.get("oauth_signature_method") != "HMAC-SHA1":
            return None, "no signature"
        if fields.get("oauth_consumer_key") != STATE.args.consumer_key:
            return None, "bad consumer key"
        token = fields.get("oauth_token", "")
        with STATE.lock:
            if token:
                if token in STATE.access_tokens:
                    token_secret = STATE.access_tokens[token]
                elif token in STATE.request_tokens:
                    token_secret = STATE.request_tokens[token]["secret"]
                else:
                    return None, "unknown token"
            else:
                token_secret = ""
        uri = signature.base_string_uri(self.scheme_host() + path)
        base = signature.signature_base_string(method, uri, signature.normalize_parameters(others))
        expected = signature.sign_hmac_sha1(base, STATE.args.consumer_secret, token_secret)
        if not secrets.compare_digest(expected, given[0]):
            return None, "bad signature"
        nonce = (fields.get("oauth_timestamp"), fields.get("oauth_nonce"))
        with STATE.lock:
            if nonce in STATE.nonces:
                return None, "reused nonce"
            STATE.nonces.add(nonce)
        return token, fields

    def signed_call(self, method, path, query, body, record, behaviour=None):
        token, fields = self.verify(method, path, query, body)
        record["verified"] = token is not None
        if token is None:
            record["refusal"] = fields
            return self.send(401, error_reply(2002, "Unauthorised: " + fields))
        if path == "/1.2/oauth/requesttoken":
            new, secret = secrets.token_hex(8), secrets.token_hex(8)
            with STATE.lock:
                STATE.request_tokens[new] = {"secret": secret, "authorised": False}
            inner = ("<oauth_request_token><oauth_token>%s</oauth_token><oauth_token_secret>%s"
                     "</oauth_token_secret></oauth_request_token>" % (new, secret))
            skew = behaviour.get("seconds", 0) if behaviour and behaviour["mode"] == "skew" else 0
            return self.send(200, xml_reply(inner), extra={"Date": email.utils.formatdate(time.time() + skew, usegmt=True)})
        if path == "/1.2/oauth/requestToken/authorise":
            with STATE.lock:
                entry = STATE.request_tokens.get(token)
            if not entry or fields.get("token") != token:
                return self.send(200, error_reply(2001, "Unknown request token"))
            with STATE.lock:
                known = STATE.accounts.get(fields.get("username", ""))
            if known is None or fields.get("password") != known:
                return self.send(200, error_reply(1002, "Invalid user name or password"))
            entry["authorised"] = True
            return self.send(200, xml_reply())
        if path == "/1.2/oauth/accesstoken":
            with STATE.lock:
                entry = STATE.request_tokens.get(token)
                if not entry or not entry["authorised"]:
                    refused = True
                else:
                    refused = False
                    new, secret = secrets.token_hex(8), secrets.token_hex(8)
                    STATE.access_tokens[new] = secret
            if refused:
                return self.send(401, error_reply(2002, "Request token not authorised"))
            inner = ("<oauth_access_token><oauth_token>%s</oauth_token><oauth_token_secret>%s"
                     "</oauth_token_secret></oauth_access_token>" % (new, secret))
            return self.send(200, xml_reply(inner))
        if path == "/1.2/user/signup":
            return self.sign_up(fields)
        if path.startswith("/1.2/user/"):
            with STATE.lock:
                known = token in STATE.access_tokens
            if not known:
                return self.send(401, error_reply(2002, "Access token required"))
        if behaviour and behaviour["mode"] == "locker" and path == "/1.2/user/locker":
            return self.send(200, xml_reply(locker_xml(behaviour, fields)))
        if STATE.demo is not None and (path.startswith("/1.2/user/payment/card") or
                                       path.startswith("/1.2/user/purchase/") or path == "/1.2/user/locker"):
            return self.demo_account_call(path, fields)
        body = self.fixture(path, None, fields if isinstance(fields, dict) else {})
        return self.send(200, body if body is not None else xml_reply())


    def sign_up(self, fields):
        """A new account from a signed, token-less call; an address that has
        one already answers error 2003."""
        email, password = fields.get("emailAddress", ""), fields.get("password", "")
        if not email or not password:
            return self.send(200, error_reply(1001, "Missing e-mail address or password"))
        with STATE.lock:
            taken = email in STATE.accounts
            if not taken:
                STATE.accounts[email] = password
                STATE.save()
        if taken:
            return self.send(200, error_reply(2003, "E-mail address already registered"))
        return self.send(200, xml_reply("<user><emailAddress>%s</emailAddress></user>" % escape(email)))


    def item_names(self, release_id, track_id):
        """With --demo: a basket item's name, artist and price from the
        release fixtures (none when they do not know it)."""
        if STATE.demo is None:
            return {}
        release, tracks = self.release_of(release_id)
        if release is None:
            return {}
        if not track_id:
            return {"name": release.findtext("title", ""), "artist": release.findtext("artist/name", ""),
                    "price": float(release.findtext("price/value", "7.99"))}
        for t in tracks:
            if t.get("id") == track_id:
                return {"name": t.findtext("title", ""), "artist": t.findtext("artist/name", "")}
        return {}

    # --- the demo account: cards, purchases and locker kept per run ---------
    def release_of(self, release_id):
        """A release's details and tracks from the fixtures, as elements."""
        def load(name):
            body = self.fixture("", name)
            return ElementTree.fromstring(body) if body else None
        details = load("1.2_release_details.%s.xml" % release_id)
        tracks = load("1.2_release_tracks.%s.xml" % release_id)
        release = details.find("release") if details is not None else None
        return release, (tracks.findall("tracks/track") if tracks is not None else [])

    def locker_release_xml(self, entry):
        release, tracks = self.release_of(entry["release"])
        if release is None:
            return ""
        base = "http://%s/media/" % STATE.args.media_host
        rows = []
        for t in tracks:
            if entry["tracks"] is not None and t.get("id") not in entry["tracks"]:
                continue
            artist = t.find("artist")
            rows.append(
                "<lockerTrack><track id=\"%s\"><title>%s</title><version/><artist id=\"%s\"><name>%s</name></artist>"
                "</track><remainingDownloads>3</remainingDownloads><purchaseDate>%s</purchaseDate><downloadUrls>"
                "<downloadUrl><url>%s%s.mp3</url><format id=\"17\"><fileFormat>MP3</fileFormat><bitRate>320</bitRate>"
                "<drmFree>true</drmFree></format></downloadUrl></downloadUrls></lockerTrack>"
                % (t.get("id"), escape(t.findtext("title", "")), artist.get("id") if artist is not None else "",
                   escape(artist.findtext("name", "") if artist is not None else ""), entry["date"], base, t.get("id")))
        artist = release.find("artist")
        return ("<lockerRelease><release id=\"%s\"><title>%s</title><version/><type>album</type><artist id=\"%s\">"
                "<name>%s</name></artist><image>%s</image><releaseDate>%s</releaseDate></release><lockerTracks>%s"
                "</lockerTracks></lockerRelease>"
                % (release.get("id"), escape(release.findtext("title", "")), artist.get("id"),
                   escape(artist.findtext("name", "")), escape(release.findtext("image", "")),
                   release.findtext("releaseDate", "")[:10], "".join(rows)))

    def buy(self, items):
        """Puts the bought releases and tracks into the locker, newest first;
        the purchase's answer lists them."""
        date = time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime())
        bought = []
        with STATE.lock:
            for release, track in items:
                entry = next((e for e in STATE.demo["locker"] if e["release"] == release), None)
                if entry is None:
                    entry = {"release": release, "tracks": [] if track else None, "date": date}
                    STATE.demo["locker"].insert(0, entry)
                if track and entry["tracks"] is not None and track not in entry["tracks"]:
                    entry["tracks"].append(track)
                elif not track:
                    entry["tracks"] = None
                bought.append({"release": release, "tracks": [track] if track else None, "date": date})
            STATE.save()
        inner = "".join(self.locker_release_xml(b) for b in bought)
        return self.send(200, xml_reply("<purchase id=\"p-%d\"><purchaseDate>%s</purchaseDate><lockerReleases>%s"
                                        "</lockerReleases></purchase>" % (int(time.time()), date, inner)))

    def demo_account_call(self, path, fields):
        demo = STATE.demo
        if path == "/1.2/user/payment/card":
            with STATE.lock:
                cards = list(demo["cards"])
            rows = "".join("<card id=\"%s\"><type>%s</type><last4digits>%s</last4digits><default>%s</default></card>"
                           % (c["id"], escape(c["type"]), c["last4digits"], "true" if c.get("default") else "false")
                           for c in cards)
            return self.send(200, xml_reply("<cards>%s</cards>" % rows))
        if path == "/1.2/user/payment/card/add":
            number = fields.get("cardNumber", "")
            if len(number) < 12 or not number.isdigit() or number.startswith("4000"):
                return self.send(200, error_reply(3001, "Card refused"))
            names = {"VISA": "Visa", "MC": "Mastercard", "MAESTRO": "Maestro"}
            with STATE.lock:
                card = {"id": "d%d" % demo["next_card"], "type": names.get(fields.get("cardType", ""), "Card"),
                        "last4digits": number[-4:], "default": not demo["cards"] or fields.get("default") == "true"}
                demo["next_card"] += 1
                if card["default"]:
                    for c in demo["cards"]:
                        c["default"] = False
                demo["cards"].append(card)
                STATE.save()
            return self.send(200, xml_reply())
        if path in ("/1.2/user/payment/card/delete", "/1.2/user/payment/card/select"):
            with STATE.lock:
                known = any(c["id"] == fields.get("cardId") for c in demo["cards"])
                if known and path.endswith("delete"):
                    demo["cards"] = [c for c in demo["cards"] if c["id"] != fields.get("cardId")]
                elif known:
                    for c in demo["cards"]:
                        c["default"] = c["id"] == fields.get("cardId")
                STATE.save()
            return self.send(200, xml_reply() if known else error_reply(3002, "No such card"))
        if path == "/1.2/user/purchase/basket":
            with STATE.lock:
                items = STATE.baskets.get(fields.get("basketid", ""))
                bought = [(i["release"], i["track"]) for i in items] if items else None
                if items:
                    items.clear()
            if not bought:
                return self.send(200, error_reply(7001, "Basket not found or empty"))
            return self.buy(bought)
        if path == "/1.2/user/purchase/item":
            return self.buy([(fields.get("releaseId", ""), fields.get("trackId", ""))])
        # The locker, sorted by the call's key and paged.
        with STATE.lock:
            entries = list(demo["locker"])
        sort = fields.get("sort", "purchaseDate desc")
        if sort == "releaseTitle asc":
            entries.sort(key=lambda e: (self.release_of(e["release"])[0].findtext("title", "")
                                        if self.release_of(e["release"])[0] is not None else ""))
        size, page = int(fields.get("pagesize", 10)), int(fields.get("page", 1))
        rows = "".join(self.locker_release_xml(e) for e in entries[(page - 1) * size:page * size])
        return self.send(200, xml_reply("<locker><lockerReleases>%s</lockerReleases></locker>" % rows))


class SecureHandler(Handler):
    secure = True


class Server(ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A client that hangs up on a long or stalled answer is expected.
        if not isinstance(sys.exc_info()[1], (ConnectionError, ssl.SSLError)):
            super().handle_error(request, client_address)


def make_certificate(folder):
    os.makedirs(folder, exist_ok=True)
    cert, key = os.path.join(folder, "ca.pem"), os.path.join(folder, "ca.key")
    if not os.path.exists(cert):
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                        "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost",
                        "-keyout", key, "-out", cert], check=True, capture_output=True)
    return cert, key


def main():
    global STATE
    p = argparse.ArgumentParser()
    p.add_argument("--fixtures", required=True)
    p.add_argument("--tls-dir", required=True)
    p.add_argument("--consumer-key", default="qorvith")
    p.add_argument("--consumer-secret", default="5e0c9a7b21f4d836")
    p.add_argument("--country", default="GB")
    p.add_argument("--user", default="listener@example.com")
    p.add_argument("--password", default="pa ss&word")
    p.add_argument("--demo", default="", help="JSON of the demo account's cards and bought releases")
    p.add_argument("--media-host", default="localhost", help="host of the download addresses in the locker")
    p.add_argument("--media-rate", type=int, default=0, help="bytes a second of /media/ files (0: at once)")
    args = p.parse_args()
    STATE = State(args)

    plain = Server(("127.0.0.1", 0), Handler)
    secure = Server(("127.0.0.1", 0), SecureHandler)
    cert, key = make_certificate(args.tls_dir)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    secure.socket = context.wrap_socket(secure.socket, server_side=True)
    for server in (plain, secure):
        server.daemon_threads = True
        threading.Thread(target=server.serve_forever, daemon=True).start()
    print(json.dumps({"http": plain.server_address[1], "https": secure.server_address[1], "ca": cert}), flush=True)
    sys.stdin.read()   # the test ends the emulator by closing stdin


if __name__ == "__main__":
    main()
