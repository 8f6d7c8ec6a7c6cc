#pragma once
// Triple DES (DES-EDE with a 24-byte key of three keys): "<mode>/<padding>"
// with mode ECB or CBC and padding PKCS7PADDING or NOPADDING. See
// ISymmetricCipher for the results.

#include "Qel/Security/Crypto/BlockCipher.h"

namespace Qel { namespace Security { namespace Crypto {

class DesEdeCipher : public BlockCipher {
public:
    DesEdeCipher() = default;
    ~DesEdeCipher() override = default;

protected:
    bool Choose(const std::string& transformation, Choice& choice) const override;
};

}}}  // namespace Qel::Security::Crypto
