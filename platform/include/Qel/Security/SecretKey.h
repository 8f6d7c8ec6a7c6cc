#pragma once
// Key bytes held in memory, wiped when the object goes. Made by
// SecretKeyGenerator or directly from bytes.

#include <string>

#include "Qel/Base/Result.h"
#include "Qel/Security/ISecretKey.h"

namespace Qel { namespace Security {

class SecretKey : public ISecretKey {
public:
    SecretKey() = default;
    ~SecretKey() override;
    SecretKey(const SecretKey&) = delete;
    SecretKey& operator=(const SecretKey&) = delete;

    // The remaining bytes of keyBytes; E_INVALID_ARG when there are none.
    result SetKey(const Base::ByteBuffer& keyBytes);
    Base::ByteBuffer* GetEncodedN() const override;

private:
    std::string bytes_;
};

}}  // namespace Qel::Security
