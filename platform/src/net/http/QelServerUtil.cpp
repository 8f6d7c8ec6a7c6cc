/*
 * Builds an authorization value that binds a request's method, URL and body to the server auth
 * secret. The body's SHA-256 in lowercase hex is joined to the method name and URL with newlines,
 * and that text goes through HMAC-SHA256. The output is assigned only after each step succeeded,
 * so a failure leaves it untouched.
 */
#include "Qel/Net/Http/QelServerUtil.h"

#include <openssl/evp.h>

#include <string>

#include "Qel/Net/NetConnectionHost.h"
#include "net/http/HttpMethodName.h"
#include "security/FetchedAlgorithms.h"

namespace Qel { namespace Net { namespace Http {

result QelServerUtil::GenerateAuthorizationHeader(NetHttpMethod method, const Base::String& url,
                                                  const Base::ByteBuffer* pBody, Base::String& authorization) {
    std::string secret = NetConnectionHost::GetServerAuthSecret();
    if (secret.empty()) return E_INVALID_STATE;
    if (url.IsEmpty()) return E_INVALID_ARG;

    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    // Hashing starts at the buffer's current position, so bytes before it don't count; no body
    // hashes as zero bytes.
    const unsigned char* body = pBody && pBody->GetPointer() ? pBody->GetPointer() + pBody->GetPosition() : nullptr;
    std::size_t bodyLength = body ? static_cast<std::size_t>(pBody->GetRemaining()) : 0;
    if (EVP_Digest(body ? body : reinterpret_cast<const unsigned char*>(""), bodyLength, digest, &digestLength,
                   Security::FetchedDigest("SHA256"), nullptr) != 1)
        return E_SYSTEM;
    static const char hex[] = "0123456789abcdef";
    std::string bodyHash;
    for (unsigned int i = 0; i < digestLength; ++i) {
        // High half first: byte 0xA7 becomes "a7".
        bodyHash += hex[digest[i] >> 4];
        bodyHash += hex[digest[i] & 15];
    }

    std::string message = std::string(MethodName(method)) + "\n" + url.ToUtf8() + "\n" + bodyHash;
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int macLength = 0;
    if (!Security::HmacOf("SHA256", secret.data(), secret.size(), message.data(), message.size(), mac, macLength))
        return E_SYSTEM;
    // Base64 turns each started group of 3 bytes into 4 characters, plus a closing NUL: a 32-byte
    // MAC gives 44.
    unsigned char encoded[4 * ((EVP_MAX_MD_SIZE + 2) / 3) + 1];
    int encodedLength = EVP_EncodeBlock(encoded, mac, static_cast<int>(macLength));
    authorization = Base::String(("QelAuth " + std::string(reinterpret_cast<char*>(encoded), static_cast<std::size_t>(encodedLength))).c_str());
    return E_SUCCESS;
}

}}}  // namespace Qel::Net::Http
