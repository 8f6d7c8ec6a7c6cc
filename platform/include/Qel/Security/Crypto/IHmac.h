#pragma once
// Keyed message authentication (HMAC, RFC 2104) on OpenSSL: SetKey, then
// GetHmacN over a buffer's remaining bytes. Sha1Hmac, Sha256Hmac and
// Md5Hmac are its kinds. One thread.

#include <string>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Security/ISecretKey.h"

namespace Qel { namespace Security { namespace Crypto {

class IHmac : public Base::Object {
public:
    ~IHmac() override;
    // E_INVALID_ARG for an empty key.
    result SetKey(const ISecretKey& key);
    // A new buffer with the code; null with E_INVALID_STATE without a key.
    Base::ByteBuffer* GetHmacN(const Base::ByteBuffer& input) const;

protected:
    explicit IHmac(const char* algorithm) : algorithm_(algorithm) {}

private:
    const char* algorithm_;
    std::string key_;
};

class Sha1Hmac : public IHmac {
public:
    Sha1Hmac() : IHmac("SHA1") {}
};

class Sha256Hmac : public IHmac {
public:
    Sha256Hmac() : IHmac("SHA256") {}
};

class Md5Hmac : public IHmac {
public:
    Md5Hmac() : IHmac("MD5") {}
};

}}}  // namespace Qel::Security::Crypto
