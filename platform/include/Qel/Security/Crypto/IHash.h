#pragma once
// Message digests on OpenSSL's EVP interface: one shot (GetHashN) or in
// parts (Initialize, Update..., FinalizeN), over the remaining bytes of the
// buffers. Md5Hash, Sha1Hash and Sha256Hash are its kinds. One thread.

#include <memory>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"

namespace Qel { namespace Security { namespace Crypto {

class IHash : public Base::Object {
public:
    ~IHash() override;
    // A new buffer with the digest; null with the last result set.
    Base::ByteBuffer* GetHashN(const Base::ByteBuffer& input) const;
    result Initialize();
    // E_INVALID_STATE without Initialize.
    result Update(const Base::ByteBuffer& input);
    Base::ByteBuffer* FinalizeN();

protected:
    explicit IHash(const char* algorithm);

private:
    struct Context;
    const char* algorithm_;
    std::unique_ptr<Context> context_;
};

class Md5Hash : public IHash {
public:
    Md5Hash() : IHash("MD5") {}
};

class Sha1Hash : public IHash {
public:
    Sha1Hash() : IHash("SHA1") {}
};

class Sha256Hash : public IHash {
public:
    Sha256Hash() : IHash("SHA256") {}
};

}}}  // namespace Qel::Security::Crypto
