#pragma once
// The authorization value for requests to the maker's content service.
// This host's algorithm: "QelHMAC-SHA256 " followed by the Base64 of
// HMAC-SHA256 keyed with the device profile's "server.auth_secret" over
//   METHOD "\n" URL "\n" lower-case hex SHA-256 of the body
// (the body is empty for a null buffer). A test server recomputes it with
// the same secret. Static, any thread.

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Net { namespace Http {

class QelServerUtil {
public:
    // E_INVALID_ARG for an empty method or URL; E_INVALID_STATE when the
    // profile holds no secret.
    static result GenerateAuthorizationHeader(const Base::String& method, const Base::String& url,
                                              const Base::ByteBuffer* pBody, Base::String& authorization);
};

}}}  // namespace Qel::Net::Http
