// Secret byte strings (see SecretBytes.h).

#include "security/SecretBytes.h"

#include <openssl/crypto.h>
#include <sys/random.h>

#include <cerrno>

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

// From the system's random source, as the key store's keys: the library's
// generator would be set up first (its configuration read, its providers
// loaded and seeded, some milliseconds), and a process that asks for one
// secret at its first start, such as a new device profile, pays for it all.
std::string RandomHex(int bytes) {
    if (bytes < 0) return std::string();
    std::string random(static_cast<std::size_t>(bytes), '\0');
    for (std::size_t filled = 0; filled < random.size();) {
        const ssize_t got = ::getrandom(random.data() + filled, random.size() - filled, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            Wipe(random);
            return std::string();
        }
        filled += static_cast<std::size_t>(got);
    }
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
