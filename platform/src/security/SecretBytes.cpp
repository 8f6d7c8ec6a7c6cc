// Secret byte strings (see SecretBytes.h).

#include "security/SecretBytes.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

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

std::string RandomHex(int bytes) {
    std::string random(static_cast<std::size_t>(bytes), '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(random.data()), bytes) != 1) return std::string();
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : random) {
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    Wipe(random);
    return out;
}

}}  // namespace Qel::Security
