// Block ciphers on OpenSSL EVP: the shared body and the AES and Triple-DES
// transformation tables.

#include "Qel/Security/Crypto/BlockCipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <cctype>
#include <memory>
#include <vector>

#include "Qel/Security/Crypto/AesCipher.h"
#include "Qel/Security/Crypto/DesEdeCipher.h"
#include "security/SecretBytes.h"
#include "utility/BufferBytes.h"

namespace Qel { namespace Security { namespace Crypto {

namespace {

std::string Upper(const std::string& text) {
    std::string out = text;
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Splits "A/B/C" into its parts.
std::vector<std::string> Parts(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t slash = text.find('/', start);
        parts.push_back(text.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) return parts;
        start = slash + 1;
    }
}

bool ParsePadding(const std::string& name, bool& padding) {
    if (name == "PKCS7PADDING" || name == "PKCS5PADDING") {
        padding = true;
        return true;
    }
    if (name == "NOPADDING") {
        padding = false;
        return true;
    }
    return false;
}



}  // namespace

BlockCipher::~BlockCipher() {
    Wipe(key_);
    Wipe(iv_);
}

result BlockCipher::Construct(const Base::String& transformation, CipherOperation opMode) {
    if (constructed_) return E_INVALID_STATE;
    if ((opMode & CIPHER_ENCRYPT_DECRYPT) == 0 || (opMode & ~CIPHER_ENCRYPT_DECRYPT) != 0) return E_INVALID_ARG;
    Choice choice;
    if (!Choose(Upper(transformation.ToUtf8()), choice) || choice.evpCipher == nullptr) return E_INVALID_ARG;
    choice_ = choice;
    operation_ = opMode;
    constructed_ = true;
    return E_SUCCESS;
}

result BlockCipher::SetKey(const ISecretKey& key) {
    if (!constructed_) return E_INVALID_STATE;
    std::unique_ptr<Base::ByteBuffer> encoded(key.GetEncodedN());
    if (encoded == nullptr) return E_INVALID_ARG;
    std::string bytes = RemainingOf(*encoded);
    WipeBuffer(*encoded);
    if (static_cast<int>(bytes.size()) != choice_.keyLength) {
        Wipe(bytes);
        return E_INVALID_ARG;
    }
    Wipe(key_);
    key_ = std::move(bytes);
    return E_SUCCESS;
}

result BlockCipher::SetInitialVector(const Base::ByteBuffer& initialVector) {
    if (!constructed_) return E_INVALID_STATE;
    std::string bytes = RemainingOf(initialVector);
    if (choice_.ivLength == 0 || static_cast<int>(bytes.size()) != choice_.ivLength) return E_INVALID_ARG;
    iv_ = std::move(bytes);
    return E_SUCCESS;
}

Base::ByteBuffer* BlockCipher::EncryptN(const Base::ByteBuffer& input) { return RunN(input, true); }

Base::ByteBuffer* BlockCipher::DecryptN(const Base::ByteBuffer& input) { return RunN(input, false); }

Base::ByteBuffer* BlockCipher::RunN(const Base::ByteBuffer& input, bool encrypt) {
    auto fail = [](result r) -> Base::ByteBuffer* {
        SetLastResult(r);
        return nullptr;
    };
    if (!constructed_ || key_.empty() || (choice_.ivLength > 0 && iv_.empty())) return fail(E_INVALID_STATE);
    if ((operation_ & (encrypt ? CIPHER_ENCRYPT : CIPHER_DECRYPT)) == 0) return fail(E_INVALID_OPERATION);
    const auto* cipher = static_cast<const EVP_CIPHER*>(choice_.evpCipher);
    std::string in = RemainingOf(input);
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (context == nullptr) return fail(E_OUT_OF_MEMORY);
    const auto* key = reinterpret_cast<const unsigned char*>(key_.data());
    const auto* iv = iv_.empty() ? nullptr : reinterpret_cast<const unsigned char*>(iv_.data());
    if (EVP_CipherInit_ex(context.get(), cipher, nullptr, key, iv, encrypt ? 1 : 0) != 1) return fail(E_SYSTEM);
    EVP_CIPHER_CTX_set_padding(context.get(), choice_.padding ? 1 : 0);
    std::string out(in.size() + static_cast<std::size_t>(EVP_CIPHER_block_size(cipher)) + 16, '\0');
    int written = 0, last = 0;
    auto* outBytes = reinterpret_cast<unsigned char*>(out.data());
    // Input that is not whole blocks without padding, or bad padding on
    // decryption, is refused rather than half processed.
    if (EVP_CipherUpdate(context.get(), outBytes, &written, reinterpret_cast<const unsigned char*>(in.data()),
                         static_cast<int>(in.size())) != 1 ||
        EVP_CipherFinal_ex(context.get(), outBytes + written, &last) != 1) {
        Wipe(out);
        return fail(E_INVALID_ARG);
    }
    out.resize(static_cast<std::size_t>(written + last));
    Base::ByteBuffer* buffer = Base::Utility::BytesToBufferN(E_SUCCESS, out);
    Wipe(out);
    return buffer;
}

bool AesCipher::Choose(const std::string& transformation, Choice& choice) const {
    std::vector<std::string> parts = Parts(transformation);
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

bool DesEdeCipher::Choose(const std::string& transformation, Choice& choice) const {
    std::vector<std::string> parts = Parts(transformation);
    if (parts.size() != 2 || !ParsePadding(parts[1], choice.padding)) return false;
    if (parts[0] == "CBC") {
        choice.evpCipher = EVP_des_ede3_cbc();
        choice.ivLength = 8;
    } else if (parts[0] == "ECB") {
        choice.evpCipher = EVP_des_ede3_ecb();
        choice.ivLength = 0;
    } else {
        return false;
    }
    choice.keyLength = 24;
    return true;
}

}}}  // namespace Qel::Security::Crypto
