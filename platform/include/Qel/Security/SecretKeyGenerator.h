#pragma once
// Makes SecretKey objects: from given bytes, or random bytes of a size
// (from the host's cryptographically strong source). One thread.

#include <string>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Security/ISecretKey.h"

namespace Qel { namespace Security {

class SecretKeyGenerator : public Base::Object {
public:
    SecretKeyGenerator() = default;
    ~SecretKeyGenerator() override;
    // The remaining bytes of keyBytes; E_INVALID_ARG when there are none,
    // E_INVALID_STATE when already constructed.
    result Construct(const Base::ByteBuffer& keyBytes);
    // Random keys of keySize bytes (1..1024; E_INVALID_ARG otherwise).
    result Construct(int keySize);
    // A new key; null with E_INVALID_STATE before Construct.
    ISecretKey* GenerateKeyN() const;

private:
    bool constructed_ = false;
    int randomSize_ = 0;
    std::string bytes_;
};

}}  // namespace Qel::Security
