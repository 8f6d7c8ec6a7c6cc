// The content service's authorization value (algorithm in QelServerUtil.h).

#include "Qel/Security/QelServerUtil.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "Qel/Base/Utility/Base64.h"
#include "Qel/Host/DeviceProfile.h"
#include "security/SecretBytes.h"
#include "utility/BufferBytes.h"

namespace Qel { namespace Net { namespace Http {

// Builds the authorization value by signing the method, the URL and a digest of the body with a
// secret from the device profile. The signed text is the method, a newline, the URL, a newline and
// the body's SHA-256 in hex. The HMAC-SHA256 of that text goes out in Base64 behind a fixed
// prefix.
result QelServerUtil::GenerateAuthorizationHeader(const Base::String& method, const Base::String& url,
                                                  const Base::ByteBuffer* pBody, Base::String& authorization) {
    if (method.IsEmpty() || url.IsEmpty()) return E_INVALID_ARG;
    std::string secret = Host::DeviceProfile::Get("server.auth_secret");
    if (secret.empty()) return E_INVALID_STATE;

    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    // No body and an empty body sign alike: both are hashed as zero bytes.
    const byte* body = pBody != nullptr ? Base::Utility::RemainingBytes(*pBody) : nullptr;
    std::size_t bodyLength = body != nullptr ? static_cast<std::size_t>(pBody->GetRemaining()) : 0;
    if (EVP_Digest(body != nullptr ? body : reinterpret_cast<const byte*>(""), bodyLength, digest, &digestLength,
                   EVP_sha256(), nullptr) != 1) {
        return E_SYSTEM;
    }
    static const char hex[] = "0123456789abcdef";
    std::string text = method.ToUtf8() + "\n" + url.ToUtf8() + "\n";
    // High four bits first, in lower case: 0xA7 becomes "a7". The digest's 32 bytes give 64
    // characters, and their case is part of what is signed.
    for (unsigned int i = 0; i < digestLength; ++i) {
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 15];
    }
    unsigned char code[EVP_MAX_MD_SIZE];
    unsigned int codeLength = 0;
    bool ok = HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
                   reinterpret_cast<const unsigned char*>(text.data()), text.size(), code, &codeLength) != nullptr;
    // Wiped before the result is checked, so a failed HMAC does not skip it.
    Security::Wipe(secret);
    if (!ok) return E_SYSTEM;
    authorization = Base::String(("QelHMAC-SHA256 " + Base::Utility::Base64::Encode(code, static_cast<int>(codeLength))).c_str());
    return E_SUCCESS;
}

}}}  // namespace Qel::Net::Http
