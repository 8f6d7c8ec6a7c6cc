// HMACs on OpenSSL.

#include "Qel/Security/Crypto/IHmac.h"

#include <openssl/evp.h>

#include <memory>

#include "security/FetchedAlgorithms.h"
#include "security/SecretBytes.h"
#include "utility/BufferBytes.h"

namespace Qel { namespace Security { namespace Crypto {

// Keeps a copy of the key bytes from SetKey and computes a separate HMAC over each input given to
// GetHmacN. One key serves any number of messages, as no state passes between calls. The copy is
// wiped when it is replaced and when the object goes.
IHmac::~IHmac() {
    Wipe(key_);
}

result IHmac::SetKey(const ISecretKey& key) {
    std::unique_ptr<Base::ByteBuffer> encoded(key.GetEncodedN());
    // An empty key is refused because an empty key_ is how GetHmacN recognises that none was set.
    // An earlier key stays in use.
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
    // Without a pointer the size is 0, and HmacOf then authenticates the empty message.
    const std::size_t size = in ? static_cast<std::size_t>(input.GetRemaining()) : 0;
    unsigned char code[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HmacOf(algorithm_, key_.data(), key_.size(), in, size, code, length)) {
        SetLastResult(E_SYSTEM);
        return nullptr;
    }
    return Base::Utility::BytesToBufferN(E_SUCCESS, std::string(reinterpret_cast<char*>(code), length));
}

}}}  // namespace Qel::Security::Crypto
