// HMACs on OpenSSL.

#include "Qel/Security/Crypto/IHmac.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <memory>

#include "security/SecretBytes.h"
#include "utility/BufferBytes.h"

namespace Qel { namespace Security { namespace Crypto {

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
    std::string in = RemainingOf(input);
    unsigned char code[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    const EVP_MD* md = EVP_get_digestbyname(algorithm_);
    if (md == nullptr || HMAC(md, key_.data(), static_cast<int>(key_.size()), reinterpret_cast<const unsigned char*>(in.data()),
                              in.size(), code, &length) == nullptr) {
        SetLastResult(E_SYSTEM);
        return nullptr;
    }
    return Base::Utility::BytesToBufferN(E_SUCCESS, std::string(reinterpret_cast<char*>(code), length));
}

}}}  // namespace Qel::Security::Crypto
