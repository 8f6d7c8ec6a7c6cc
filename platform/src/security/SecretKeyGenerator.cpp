// Keys from given or random bytes.

#include "Qel/Security/SecretKeyGenerator.h"

#include <openssl/rand.h>

#include "Qel/Security/SecretKey.h"
#include "security/SecretBytes.h"

namespace Qel { namespace Security {

// Turns either given bytes or a requested size into new SecretKey objects. One of the two
// Construct forms must succeed first, and after that both refuse. GenerateKeyN takes a randomSize_
// above 0 as the sign of the size form and draws new random bytes on each call; otherwise each key
// gets the same given bytes. The caller owns the returned key.
SecretKeyGenerator::~SecretKeyGenerator() { Wipe(bytes_); }

result SecretKeyGenerator::Construct(const Base::ByteBuffer& keyBytes) {
    if (constructed_) return E_INVALID_STATE;
    // A refused empty buffer leaves constructed_ false, so either form may still be called.
    bytes_ = RemainingOf(keyBytes);
    if (bytes_.empty()) return E_INVALID_ARG;
    constructed_ = true;
    return E_SUCCESS;
}

result SecretKeyGenerator::Construct(int keySize) {
    if (constructed_) return E_INVALID_STATE;
    if (keySize < 1 || keySize > 1024) return E_INVALID_ARG;
    randomSize_ = keySize;
    constructed_ = true;
    return E_SUCCESS;
}

ISecretKey* SecretKeyGenerator::GenerateKeyN() const {
    if (!constructed_) {
        SetLastResult(E_INVALID_STATE);
        return nullptr;
    }
    std::string bytes = bytes_;
    if (randomSize_ > 0) {
        bytes.assign(static_cast<std::size_t>(randomSize_), '\0');
        if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), randomSize_) != 1) {
            SetLastResult(E_SYSTEM);
            return nullptr;
        }
    }
    Base::ByteBuffer buffer;
    buffer.Construct(static_cast<int>(bytes.size()));
    buffer.SetArray(reinterpret_cast<const byte*>(bytes.data()), 0, static_cast<int>(bytes.size()));
    buffer.Flip();
    Wipe(bytes);
    auto* key = new SecretKey();
    key->SetKey(buffer);
    // The staging buffer held the key too.
    WipeBuffer(buffer);
    SetLastResult(E_SUCCESS);
    return key;
}

}}  // namespace Qel::Security
