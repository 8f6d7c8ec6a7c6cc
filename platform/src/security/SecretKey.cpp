// Key bytes held in memory.

#include "Qel/Security/SecretKey.h"

#include "security/SecretBytes.h"
#include "utility/BufferBytes.h"

namespace Qel { namespace Security {

// Holds one key's bytes, replaced only as a whole and wiped on replacement and destruction; an
// empty buffer is refused before the key already held is touched.
SecretKey::~SecretKey() { Wipe(bytes_); }

result SecretKey::SetKey(const Base::ByteBuffer& keyBytes) {
    std::string bytes = RemainingOf(keyBytes);
    if (bytes.empty()) return E_INVALID_ARG;
    Wipe(bytes_);
    bytes_ = std::move(bytes);
    return E_SUCCESS;
}

Base::ByteBuffer* SecretKey::GetEncodedN() const {
    return Base::Utility::BytesToBufferN(bytes_.empty() ? E_INVALID_STATE : E_SUCCESS, bytes_);
}

}}  // namespace Qel::Security
