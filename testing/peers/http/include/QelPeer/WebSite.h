#pragma once
// A small web site on an HttpServer, for web-control tests. Pages:
//   /                 "Peer home": links to /about and /form, a picture, a search form (GET /search, field q)
//   /about            "About the peer": two paragraphs and a link back home
//   /form             a POST form to /submit: fields name, password, a hidden token, a button "Send"
//   /submit           "Thanks <name>" and the fields received, one "key=value" a line
//   /search           "Results for <q>"
//   /redirect/<n>     a 302 chain: /redirect/n -> /redirect/n-1 ... -> /about (n from 0 to 30)
//   /loop/a, /loop/b  302 to each other, for ever
//   /never            starts a page and never finishes it (until the server stops)
//   /private          basic authentication: user "user", password "secret", realm "Peer"
//   /download/file.bin  DownloadSize() bytes of application/octet-stream (byte i is i % 251)
//   /download/cut     announces 5000 bytes, sends 1000 and closes
//   /cookie/set       sets "session=abc123" (Path=/) and a page
//   /cookie/show      a page whose text is the Cookie header received ("none" without one)
//   /big              a page of about BigPageSize() bytes with many paragraphs and links
// Written from what a browser-like client expects, independently of the
// platform.

#include <cstddef>
#include <string>

#include "QelPeer/HttpPeer.h"

namespace QelPeer {

class WebSite {
public:
    static std::size_t DownloadSize() { return 100000; }
    static std::size_t BigPageSize() { return 200 * 1024; }
    // The big page's bytes (the same on every call).
    static std::string BigPage();

    // Adds the routes to the server (before Start).
    static void AddTo(HttpServer& server);
};

}  // namespace QelPeer
