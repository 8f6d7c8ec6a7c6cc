#pragma once
// What the block ciphers share: a transformation ("CBC/128/PKCS7PADDING"),
// a key, an initial vector, and one-shot encryption and decryption of a
// buffer's remaining bytes into a new buffer (position 0, limit = length).
// Results: E_INVALID_ARG for a malformed transformation, a key or vector of
// the wrong size, or input a mode cannot take (NOPADDING input not a whole
// number of blocks, wrong padding on decryption); E_INVALID_STATE before
// Construct or without the key (or the vector a mode needs);
// E_INVALID_OPERATION for a direction the object was not constructed for.

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Security/ISecretKey.h"

namespace Qel { namespace Security { namespace Crypto {

enum CipherOperation {
    CIPHER_ENCRYPT = 0x1,
    CIPHER_DECRYPT = 0x2,
    CIPHER_ENCRYPT_DECRYPT = 0x3,
};

class ISymmetricCipher : public Base::Object {
public:
    ~ISymmetricCipher() override = default;
    virtual result Construct(const Base::String& transformation, CipherOperation opMode = CIPHER_ENCRYPT_DECRYPT) = 0;
    virtual result SetKey(const ISecretKey& key) = 0;
    virtual result SetInitialVector(const Base::ByteBuffer& initialVector) = 0;
    virtual Base::ByteBuffer* EncryptN(const Base::ByteBuffer& input) = 0;
    virtual Base::ByteBuffer* DecryptN(const Base::ByteBuffer& input) = 0;
};

}}}  // namespace Qel::Security::Crypto
