/*
 * Turns a plain string into a self-contained sealed string and back with AES-128-GCM through
 * OpenSSL's EVP calls. Seal lays out magic, nonce, ciphertext and tag in one buffer, and Unseal
 * finds each part again by the same fixed sizes, so the two must change together. Both build their
 * result in a local string and swap it into the caller's only after each cipher step has
 * succeeded, so a failed call leaves the output argument as it was.
 */
#include "io/SealedContent.h"

#include <memory>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "security/FetchedAlgorithms.h"

namespace Qel { namespace Io { namespace Internal {

namespace {

constexpr char kMagic[] = "QELSEAL1";
// Counts the eight characters without the terminating zero that the array also holds.
constexpr std::size_t kMagicSize = 8;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;

struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

const unsigned char* Bytes(const std::string& text) { return reinterpret_cast<const unsigned char*>(text.data()); }

}  // namespace

bool LooksSealed(const std::string& fileContent) {
    return fileContent.size() >= kMagicSize && fileContent.compare(0, kMagicSize, kMagic, kMagicSize) == 0;
}

void WipeKey(std::string& key) {
    // OPENSSL_cleanse is used because a plain memset on memory about to be dropped may be
    // optimised away. It must run before clear(), which sets the size to 0.
    if (!key.empty()) OPENSSL_cleanse(key.data(), key.size());
    key.clear();
}

result Seal(const std::string& key, const std::string& plain, std::string& sealed) {
    if (key.size() != kSealKeySize) return E_INVALID_ARG;
    unsigned char nonce[kNonceSize];
    if (RAND_bytes(nonce, sizeof(nonce)) != 1) return E_SYSTEM;
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context) return E_OUT_OF_MEMORY;

    std::string out(kMagic, kMagicSize);
    out.append(reinterpret_cast<const char*>(nonce), kNonceSize);
    std::size_t cipherStart = out.size();
    // GCM ciphertext is as long as the plaintext, so the final size is known here: 5 bytes of
    // plaintext give 8 + 12 + 5 + 16 = 41, with the ciphertext starting at 20.
    out.resize(cipherStart + plain.size() + kTagSize);
    unsigned char* cipherText = reinterpret_cast<unsigned char*>(out.data()) + cipherStart;
    int length = 0;
    int finalLength = 0;
    // The order matters: cipher, nonce length, then key and nonce, then the associated data (a
    // null output marks it), then the plaintext. The second update overwrites length, so the final
    // call continues behind the ciphertext. The tag can be fetched only after that call.
    bool ok = EVP_EncryptInit_ex(context.get(), Security::FetchedCipher("AES-128-GCM"), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1 &&
              EVP_EncryptInit_ex(context.get(), nullptr, nullptr, Bytes(key), nonce) == 1 &&
              EVP_EncryptUpdate(context.get(), nullptr, &length, Bytes(std::string(kMagic, kMagicSize)),
                                kMagicSize) == 1 &&
              EVP_EncryptUpdate(context.get(), cipherText, &length, Bytes(plain), static_cast<int>(plain.size())) ==
                  1 &&
              EVP_EncryptFinal_ex(context.get(), cipherText + length, &finalLength) == 1 &&
              EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagSize,
                                  cipherText + plain.size()) == 1;
    if (!ok) return E_SYSTEM;
    sealed.swap(out);
    return E_SUCCESS;
}

result Unseal(const std::string& key, const std::string& sealed, std::string& plain) {
    if (key.size() != kSealKeySize) return E_INVALID_ARG;
    // The magic alone proves just 8 bytes. Without the 36-byte minimum (an empty plaintext) the
    // unsigned subtraction for cipherSize would wrap round.
    if (!LooksSealed(sealed) || sealed.size() < kMagicSize + kNonceSize + kTagSize) return E_ILLEGAL_ACCESS;
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context) return E_OUT_OF_MEMORY;

    const unsigned char* nonce = Bytes(sealed) + kMagicSize;
    const unsigned char* cipherText = nonce + kNonceSize;
    std::size_t cipherSize = sealed.size() - kMagicSize - kNonceSize - kTagSize;
    std::string tag = sealed.substr(sealed.size() - kTagSize);
    std::string out(cipherSize, '\0');
    int length = 0;
    int finalLength = 0;
    // Mirrors the steps of Seal, with the tag set before the final call, which compares it. Until
    // that succeeds the decrypted bytes are unverified and stay in out.
    bool ok = EVP_DecryptInit_ex(context.get(), Security::FetchedCipher("AES-128-GCM"), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1 &&
              EVP_DecryptInit_ex(context.get(), nullptr, nullptr, Bytes(key), nonce) == 1 &&
              EVP_DecryptUpdate(context.get(), nullptr, &length, Bytes(sealed), kMagicSize) == 1 &&
              EVP_DecryptUpdate(context.get(), reinterpret_cast<unsigned char*>(out.data()), &length, cipherText,
                                static_cast<int>(cipherSize)) == 1 &&
              EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) == 1 &&
              EVP_DecryptFinal_ex(context.get(), reinterpret_cast<unsigned char*>(out.data()) + length,
                                  &finalLength) == 1;
    if (!ok) return E_ILLEGAL_ACCESS;
    plain.swap(out);
    return E_SUCCESS;
}

}}}  // namespace Qel::Io::Internal
