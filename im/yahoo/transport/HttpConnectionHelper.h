#pragma once
// The shape of every REST request: header names and values, method names,
// the user agent (fixed at start-up) and the URL builder that adds the
// crumb, the session id and a cache-defeating value. Request builds the
// connection of one exchange with its headers in the caller's order.

#include <memory>
#include <utility>
#include <vector>

#include "net/HttpConnection.h"
#include "runtime/IMString.h"

class YahooTransportProperties;

class HttpConnectionHelper {
public:
    virtual ~HttpConnectionHelper() = default;

    static const IMString USERAGENT_STRING;
    static const IMString COOKIE_STRING;
    static const IMString CONTENT_TYPE_STRING;
    static const IMString CONTENT_LENGTH_STRING;
    static const IMString X_WAP_PROXY_COOKIE;
    static const IMString NONE_STRING;
    static const IMString PRAGMA;
    static const IMString NO_CACHE;
    static const IMString YAHOO_MSGR_IMAGE_URL;
    static const IMString CONTENT_TYPE_JSON;
    static const IMString POST_STRING;
    static const IMString GET_STRING;
    static const IMString HEAD_STRING;
    static const IMString PUT_STRING;
    static const IMString DELETE_STRING;
    static const IMString userAgent;

    static IMString getUserAgent();
    // scheme://host path ?c=crumb [&sid=id] query &rand=ticks; empty when a
    // value cannot be encoded. The scheme is the messenger role's setting.
    static IMString buildUrl(YahooTransportProperties props, IMString host, IMString path, IMString query);
    // Form encoding of a value in UTF-8; false when it fails.
    static bool Encode(const IMString& value, IMString& out);
    // The tick count in milliseconds, as decimal text.
    static IMString Ticks();

    typedef std::vector<std::pair<IMString, IMString>> Headers;
    // One exchange: the connection constructed on url (with the body cap),
    // the method, the headers in order, then the body with its
    // "Content-Length" right after it when body is given; none with the
    // construction's result in r when it cannot be made. Nothing is
    // submitted. It waits idleMs for its answer (0: the command bound).
    static std::unique_ptr<HttpConnection> Request(const IMString& url, const IMString& method, const Headers& headers,
                                                   const IMString* body, int bodyCap, unsigned long* r, long idleMs = 0);
    // The four headers every REST request starts with, in their order:
    // User-Agent, X-Wap-Proxy-Cookie, Pragma, Cookie; then Content-Type
    // when json.
    static Headers StandardHeaders(const IMString& cookies, bool json);
    // The reply's "Content-Type" lower-cased starts with the given text.
    static bool ContentTypeIs(HttpConnection* connection, const char* prefix);
};
