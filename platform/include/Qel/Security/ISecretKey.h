#pragma once
// A symmetric key as the ciphers and HMACs take it.

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Object.h"

namespace Qel { namespace Security {

class ISecretKey : public Base::Object {
public:
    ~ISecretKey() override = default;
    // A new buffer with the key's bytes (position 0, limit = length); null
    // with E_INVALID_STATE for an empty key.
    virtual Base::ByteBuffer* GetEncodedN() const = 0;
};

}}  // namespace Qel::Security
