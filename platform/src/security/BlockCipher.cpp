// The shared body of the block ciphers on OpenSSL EVP.

#include "Qel/Security/Crypto/BlockCipher.h"

#include <openssl/evp.h>

#include <cctype>
#include <memory>
#include <vector>

#include "security/SecretBytes.h"
#include "utility/BufferBytes.h"

namespace Qel { namespace Security { namespace Crypto {

namespace {

std::string Upper(const std::string& text) {
    std::string out = text;
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}




}  // namespace

std::vector<std::string> BlockCipher::SplitTransformation(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t slash = text.find('/', start);
        parts.push_back(text.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) return parts;
        start = slash + 1;
    }
}

bool BlockCipher::ParsePadding(const std::string& name, bool& padding) {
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
    const int length = static_cast<int>(bytes.size());
    if (length != choice_.keyLength && (choice_.shortKeyLength == 0 || length != choice_.shortKeyLength)) {
        Wipe(bytes);
        return E_INVALID_ARG;
    }
    if (length != choice_.keyLength) {
        std::string full(static_cast<std::size_t>(choice_.keyLength), '\0');
        full.replace(0, bytes.size(), bytes);
        full.replace(bytes.size(), full.size() - bytes.size(), bytes, 0, full.size() - bytes.size());
        Wipe(bytes);
        bytes.swap(full);
    }
    Wipe(key_);
    key_ = std::move(bytes);
    return E_SUCCESS;
}

result BlockCipher::SetInitialVector(const Base::ByteBuffer& initialVector) {
    if (!constructed_) return E_INVALID_STATE;
    std::string bytes = RemainingOf(initialVector);
    const int length = static_cast<int>(bytes.size());
    if (choice_.ivLength == 0 || (length != choice_.ivLength && length != choice_.longIvLength)) return E_INVALID_ARG;
    bytes.resize(static_cast<std::size_t>(choice_.ivLength));
    Wipe(iv_);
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

}}}  // namespace Qel::Security::Crypto
