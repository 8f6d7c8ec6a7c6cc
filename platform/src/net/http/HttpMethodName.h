/*
 * Maps a method constant to its upper-case word, a string literal the caller must not free. A
 * value outside the listed constants falls past the switch and gives "GET".
 */
#pragma once
// The request-line word of a platform HTTP method.

#include "Qel/Net/Http/HttpTypes.h"

namespace Qel { namespace Net { namespace Http {

inline const char* MethodName(NetHttpMethod method) {
    switch (method) {
        case NET_HTTP_METHOD_GET: return "GET";
        case NET_HTTP_METHOD_OPTIONS: return "OPTIONS";
        case NET_HTTP_METHOD_HEAD: return "HEAD";
        case NET_HTTP_METHOD_DELETE: return "DELETE";
        case NET_HTTP_METHOD_TRACE: return "TRACE";
        case NET_HTTP_METHOD_POST: return "POST";
        case NET_HTTP_METHOD_PUT: return "PUT";
        case NET_HTTP_METHOD_CONNECT: return "CONNECT";
    }
    return "GET";
}

}}}  // namespace Qel::Net::Http
