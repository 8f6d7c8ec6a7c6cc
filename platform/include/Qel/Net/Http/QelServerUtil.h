#pragma once
// The authorization value the platform adds to requests for the content
// service. On this host it is
//   "QelAuth " + Base64(HMAC-SHA256(secret, METHOD "\n" URL "\n" hex(SHA-256(body))))
// with the secret of NetConnectionHost::SetServerAuthSecret, else of the
// environment variable QEL_SERVER_AUTH_SECRET; the host's content-service
// peer checks it the same way. Without a secret the call fails with
// E_INVALID_STATE (there is no built-in key). Any thread.

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Net/Http/HttpTypes.h"

namespace Qel { namespace Net { namespace Http {

class QelServerUtil {
public:
    // pBody may be null (no body); its remaining bytes count. E_INVALID_ARG
    // for an empty URL.
    static result GenerateAuthorizationHeader(NetHttpMethod method, const Base::String& url,
                                              const Base::ByteBuffer* pBody, Base::String& authorization);
};

}}}  // namespace Qel::Net::Http
