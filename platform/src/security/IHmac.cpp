// HMACs on OpenSSL.

#include "Qel/Security/Crypto/IHmac.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cstring>
#include <memory>

#include "security/SecretBytes.h"
#include "utility/BufferBytes.h"

namespace Qel { namespace Security { namespace Crypto {

namespace {

// The digest of a kind, without OpenSSL's locked look-up by name for the
// three kinds there are.
const EVP_MD* DigestOf(const char* algorithm) {
    if (std::strcmp(algorithm, "SHA1") == 0) return EVP_sha1();
    if (std::strcmp(algorithm, "SHA256") == 0) return EVP_sha256();
    if (std::strcmp(algorithm, "MD5") == 0) return EVP_md5();
    return EVP_get_digestbyname(algorithm);
}

}  // namespace

IHmac::~IHmac() {
    Wipe(key_);
}

result IHmac::SetKey(const ISecretKey& key) {
    std::unique_ptr<Base::ByteBuffer> encoded(key.GetEncodedN());
    if (encoded == nullptr || encoded->GetRemaining() == 0) return E_INVALID_ARG;
    Wipe(key_);
    key_ = RemainingOf(*encoded);
    WipeBuffer(*encoded);
    return E_SUCCESS;
}

Base::ByteBuffer* IHmac::GetHmacN(const Base::ByteBuffer& input) const {
    if (key_.empty()) {
        SetLastResult(E_INVALID_STATE);
        return nullptr;
    }
    // The remaining bytes are read where they are.
    const unsigned char* in = input.GetPointer() ? input.GetPointer() + input.GetPosition() : nullptr;
    const std::size_t size = in ? static_cast<std::size_t>(input.GetRemaining()) : 0;
    static const unsigned char kNone = 0;
    unsigned char code[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    const EVP_MD* md = DigestOf(algorithm_);
    if (md == nullptr ||
        HMAC(md, key_.data(), static_cast<int>(key_.size()), in ? in : &kNone, size, code, &length) == nullptr) {
        SetLastResult(E_SYSTEM);
        return nullptr;
    }
    return Base::Utility::BytesToBufferN(E_SUCCESS, std::string(reinterpret_cast<char*>(code), length));
}

}}}  // namespace Qel::Security::Crypto
