#pragma once
// A GET the platform makes for itself (the picture of Image::DecodeUrl),
// through the HTTP layer: it trusts the certificates HTTPS trusts
// (NetConnectionHost::SetCaFile, QEL_CA_FILE), follows the endpoint map and
// redirects, and meets the network state as an application's session does,
// without counting against the application's session limit. Keeps no
// cookies.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Qel/Base/Result.h"

namespace Qel { namespace Net { namespace Http {

struct FetchOutcome {
    result r = E_SUCCESS;
    // What failed: the HTTP status of an answer that is not 2xx (E_SERVER),
    // else the result's name; errorMessage says it in words. Empty on success.
    std::string errorCode;
    std::string errorMessage;
    std::vector<std::uint8_t> body;
};

class PlatformFetch {
public:
    // Runs the GET on a loop of its own on the calling thread, which must
    // have none bound (a worker), until it ends, timeoutMs passes (E_TIMEOUT;
    // 0 or less: only the HTTP layer's bounds) or wanted() turns false
    // (E_USER_CANCELED). A body over maxBytes ends it with E_MAX_EXCEEDED.
    static FetchOutcome Get(const std::string& url, long timeoutMs, std::size_t maxBytes,
                            const std::function<bool()>& wanted);
};

}}}  // namespace Qel::Net::Http
