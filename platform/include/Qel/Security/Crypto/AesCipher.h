#pragma once
// AES: "<mode>/<key bits>/<padding>" with mode ECB, CBC, CFB, OFB or CTR,
// key bits 128, 192 or 256, padding PKCS7PADDING or NOPADDING (the stream
// modes take any length). See ISymmetricCipher for the results.

#include "Qel/Security/Crypto/BlockCipher.h"

namespace Qel { namespace Security { namespace Crypto {

class AesCipher : public BlockCipher {
public:
    AesCipher() = default;
    ~AesCipher() override = default;

protected:
    bool Choose(const std::string& transformation, Choice& choice) const override;
};

}}}  // namespace Qel::Security::Crypto
