// AES transformations on OpenSSL EVP.

#include "Qel/Security/Crypto/AesCipher.h"

#include <openssl/evp.h>

#include <vector>

namespace Qel { namespace Security { namespace Crypto {

bool AesCipher::Choose(const std::string& transformation, Choice& choice) const {
    std::vector<std::string> parts = SplitTransformation(transformation);
    if (parts.size() != 3 || !ParsePadding(parts[2], choice.padding)) return false;
    int bits = parts[1] == "128" ? 128 : parts[1] == "192" ? 192 : parts[1] == "256" ? 256 : 0;
    const std::string& mode = parts[0];
    struct Row {
        const char* mode;
        int bits;
        const EVP_CIPHER* (*cipher)();
    };
    static const Row rows[] = {
        {"ECB", 128, EVP_aes_128_ecb}, {"ECB", 192, EVP_aes_192_ecb}, {"ECB", 256, EVP_aes_256_ecb},
        {"CBC", 128, EVP_aes_128_cbc}, {"CBC", 192, EVP_aes_192_cbc}, {"CBC", 256, EVP_aes_256_cbc},
        {"CFB", 128, EVP_aes_128_cfb128}, {"CFB", 192, EVP_aes_192_cfb128}, {"CFB", 256, EVP_aes_256_cfb128},
        {"OFB", 128, EVP_aes_128_ofb}, {"OFB", 192, EVP_aes_192_ofb}, {"OFB", 256, EVP_aes_256_ofb},
        {"CTR", 128, EVP_aes_128_ctr}, {"CTR", 192, EVP_aes_192_ctr}, {"CTR", 256, EVP_aes_256_ctr},
    };
    for (const auto& row : rows) {
        if (mode == row.mode && bits == row.bits) {
            choice.evpCipher = row.cipher();
            choice.keyLength = bits / 8;
            choice.ivLength = mode == "ECB" ? 0 : 16;
            return true;
        }
    }
    return false;
}

}}}  // namespace Qel::Security::Crypto
