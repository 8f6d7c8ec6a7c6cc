// AES transformations on OpenSSL EVP.

#include "Qel/Security/Crypto/AesCipher.h"

#include <vector>

#include "security/FetchedAlgorithms.h"

namespace Qel { namespace Security { namespace Crypto {

// Turns an upper-case "MODE/BITS/PADDING" text such as "CBC/128/PKCS7PADDING" into the cipher, key
// length and vector length that BlockCipher works from. It fills in the caller's choice and leaves
// the object alone. False means the text does not have exactly three parts, or one of them is not
// known.
bool AesCipher::Choose(const std::string& transformation, Choice& choice) const {
    std::vector<std::string> parts = SplitTransformation(transformation);
    if (parts.size() != 3 || !ParsePadding(parts[2], choice.padding)) return false;
    // Another size becomes 0, which no row has: "CBC/512/NOPADDING" falls through the table to
    // false.
    int bits = parts[1] == "128" ? 128 : parts[1] == "192" ? 192 : parts[1] == "256" ? 256 : 0;
    const std::string& mode = parts[0];
    struct Row {
        const char* mode;
        int bits;
        const char* cipher;   // OpenSSL's name; CFB is its 128-bit feedback
    };
    static const Row rows[] = {
        {"ECB", 128, "AES-128-ECB"}, {"ECB", 192, "AES-192-ECB"}, {"ECB", 256, "AES-256-ECB"},
        {"CBC", 128, "AES-128-CBC"}, {"CBC", 192, "AES-192-CBC"}, {"CBC", 256, "AES-256-CBC"},
        {"CFB", 128, "AES-128-CFB"}, {"CFB", 192, "AES-192-CFB"}, {"CFB", 256, "AES-256-CFB"},
        {"OFB", 128, "AES-128-OFB"}, {"OFB", 192, "AES-192-OFB"}, {"OFB", 256, "AES-256-OFB"},
        {"CTR", 128, "AES-128-CTR"}, {"CTR", 192, "AES-192-CTR"}, {"CTR", 256, "AES-256-CTR"},
    };
    for (const auto& row : rows) {
        if (mode == row.mode && bits == row.bits) {
            // Null here when OpenSSL has no such cipher, though true is still returned;
            // BlockCipher::Construct checks for it.
            choice.evpCipher = FetchedCipher(row.cipher);
            choice.keyLength = bits / 8;
            choice.ivLength = mode == "ECB" ? 0 : 16;
            return true;
        }
    }
    return false;
}

}}}  // namespace Qel::Security::Crypto
