// Secret byte strings (see SecretBytes.h).

#include "security/SecretBytes.h"

#include <openssl/crypto.h>

#include "utility/BufferBytes.h"

namespace Qel { namespace Security {

std::string RemainingOf(const Base::ByteBuffer& buffer) {
    const byte* bytes = Base::Utility::RemainingBytes(buffer);
    return bytes == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(bytes), buffer.GetRemaining());
}

void Wipe(std::string& bytes) {
    if (!bytes.empty()) OPENSSL_cleanse(bytes.data(), bytes.size());
    bytes.clear();
}

void WipeBuffer(const Base::ByteBuffer& buffer) {
    if (buffer.GetPointer() != nullptr && buffer.GetCapacity() > 0) {
        OPENSSL_cleanse(const_cast<byte*>(buffer.GetPointer()), static_cast<std::size_t>(buffer.GetCapacity()));
    }
}

}}  // namespace Qel::Security
