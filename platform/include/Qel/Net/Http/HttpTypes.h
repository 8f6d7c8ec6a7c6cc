#pragma once
// HTTP values as the handset numbers them.

namespace Qel { namespace Net { namespace Http {

enum NetHttpSessionMode {
    NET_HTTP_SESSION_MODE_NORMAL = 0,     // transactions run side by side
    NET_HTTP_SESSION_MODE_PIPELINING = 1, // one at a time, in submission order
};

enum NetHttpCookieFlag {
    NET_HTTP_COOKIE_FLAG_DEFAULT = 0,            // as automatic
    NET_HTTP_COOKIE_FLAG_ALWAYS_AUTOMATIC = 1,   // the session keeps and sends cookies
    NET_HTTP_COOKIE_FLAG_ALWAYS_MANUAL = 2,      // the platform neither stores nor sends cookies
};

enum NetHttpMethod {
    NET_HTTP_METHOD_GET = 0x40,
    NET_HTTP_METHOD_OPTIONS = 0x41,
    NET_HTTP_METHOD_HEAD = 0x42,
    NET_HTTP_METHOD_DELETE = 0x43,
    NET_HTTP_METHOD_TRACE = 0x44,
    NET_HTTP_METHOD_POST = 0x60,
    NET_HTTP_METHOD_PUT = 0x61,
    NET_HTTP_METHOD_CONNECT = 0x70,
};

// Any status the server sends fits; the names are the common ones.
enum NetHttpStatusCode : int {
    NET_HTTP_STATUS_UNDEFINED = 0,
    NET_HTTP_STATUS_OK = 200,
    NET_HTTP_STATUS_NO_CONTENT = 204,
    NET_HTTP_STATUS_MOVED_PERMANENTLY = 301,
    NET_HTTP_STATUS_FOUND = 302,
    NET_HTTP_STATUS_SEE_OTHER = 303,
    NET_HTTP_STATUS_NOT_MODIFIED = 304,
    NET_HTTP_STATUS_TEMPORARY_REDIRECT = 307,
    NET_HTTP_STATUS_BAD_REQUEST = 400,
    NET_HTTP_STATUS_UNAUTHORIZED = 401,
    NET_HTTP_STATUS_NOT_FOUND = 404,
    NET_HTTP_STATUS_PROXY_AUTHENTICATION_REQUIRED = 407,
    NET_HTTP_STATUS_INTERNAL_SERVER_ERROR = 500,
};

}}}  // namespace Qel::Net::Http
