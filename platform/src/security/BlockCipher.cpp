// The shared body of the block ciphers on OpenSSL EVP.

#include "Qel/Security/Crypto/BlockCipher.h"

#include <openssl/evp.h>

#include <openssl/crypto.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string_view>
#include <vector>

#include "security/SecretBytes.h"
#include "utility/BufferBytes.h"

namespace Qel { namespace Security { namespace Crypto {

// OpenSSL's context with the cipher set in it at the first pass: a later
// pass sets only the key and vector again and starts afresh from them,
// without a new context and without the cipher being looked up again.
struct BlockCipher::Context {
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> cipher{EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free};
    // Set once the first init succeeds; from then on Start ignores evp. One context therefore
    // serves one cipher, which holds because Construct succeeds only once per object.
    bool chosen = false;
    std::vector<unsigned char> scratch;   // a decryption's plain text until copied out (wiped then)

    // Wipes the whole vector, not just the last pass's share, because scratch keeps the size of
    // the largest decryption so far.
    ~Context() {
        if (!scratch.empty()) OPENSSL_cleanse(scratch.data(), scratch.size());
    }

    // The context ready for one pass; null when OpenSSL refuses it.
    EVP_CIPHER_CTX* Start(const EVP_CIPHER* evp, const std::string& key, const std::string& iv, bool encrypt) {
        if (cipher == nullptr) return nullptr;
        const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.data());
        // ECB keeps no vector, so iv is empty and OpenSSL is given null for it.
        const auto* ivBytes = iv.empty() ? nullptr : reinterpret_cast<const unsigned char*>(iv.data());
        if (EVP_CipherInit_ex(cipher.get(), chosen ? nullptr : evp, nullptr, keyBytes, ivBytes, encrypt ? 1 : 0) != 1) {
            return nullptr;
        }
        chosen = true;
        return cipher.get();
    }
};

namespace {

// Makes transformation names case-insensitive, as Choose and ParsePadding compare with upper-case
// text. The cast to unsigned char is needed because toupper is undefined for negative values,
// which UTF-8 bytes can be where char is signed.
std::string Upper(const std::string& text) {
    std::string out = text;
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

// Cuts at each slash and keeps empty parts, so the number of parts is one more than the number of
// slashes. "CBC/128/NOPADDING" has slashes at 3 and 7 and gives three parts; "CBC//NOPADDING" also
// gives three, the middle one empty. Empty text gives one empty part.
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

// Both PKCS names select the same padding, filled to the block size of the chosen cipher. On
// false, padding is left as it was.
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

BlockCipher::BlockCipher() = default;

// Defined here, where Context is a complete type, so that context_ can be destroyed along with its
// scratch bytes.
BlockCipher::~BlockCipher() {
    Wipe(key_);
    Wipe(iv_);
}

result BlockCipher::Construct(const Base::String& transformation, CipherOperation opMode) {
    if (constructed_) return E_INVALID_STATE;
    // At least one of the two direction bits must be set, and no bit outside them.
    if ((opMode & CIPHER_ENCRYPT_DECRYPT) == 0 || (opMode & ~CIPHER_ENCRYPT_DECRYPT) != 0) return E_INVALID_ARG;
    // Choose works on a local value, so a refused transformation leaves the object unconstructed
    // and free for another Construct.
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
    // A short key is accepted only where the cipher has one; a shortKeyLength of 0 means it has
    // none. A refused key leaves the earlier one in place.
    if (length != choice_.keyLength && (choice_.shortKeyLength == 0 || length != choice_.shortKeyLength)) {
        Wipe(bytes);
        return E_INVALID_ARG;
    }
    if (length != choice_.keyLength) {
        std::string full(static_cast<std::size_t>(choice_.keyLength), '\0');
        // Fills the full length by repeating the start of the key. For triple DES with 16 bytes,
        // K1 K2 goes to bytes 0 to 15, and the first 8 bytes are copied again to 16 to 23, giving
        // K1 K2 K1.
        full.replace(0, bytes.size(), bytes);
        full.replace(bytes.size(), full.size() - bytes.size(), bytes, 0, full.size() - bytes.size());
        Wipe(bytes);
        bytes.swap(full);
    }
    // The old key is wiped before the move, since assignment alone could free its memory with the
    // bytes still in it.
    Wipe(key_);
    key_ = std::move(bytes);
    return E_SUCCESS;
}

result BlockCipher::SetInitialVector(const Base::ByteBuffer& initialVector) {
    if (!constructed_) return E_INVALID_STATE;
    std::string bytes = RemainingOf(initialVector);
    const int length = static_cast<int>(bytes.size());
    // A cipher without a vector (ECB) refuses any vector rather than ignoring it.
    if (choice_.ivLength == 0 || (length != choice_.ivLength && length != choice_.longIvLength)) return E_INVALID_ARG;
    // Cuts a long vector to its first block: for DES-EDE3-CBC, 24 bytes become the first 8.
    bytes.resize(static_cast<std::size_t>(choice_.ivLength));
    Wipe(iv_);
    iv_ = std::move(bytes);
    return E_SUCCESS;
}

Base::ByteBuffer* BlockCipher::EncryptN(const Base::ByteBuffer& input) { return RunN(input, true); }

Base::ByteBuffer* BlockCipher::DecryptN(const Base::ByteBuffer& input) { return RunN(input, false); }

// Runs one whole message; nothing carries over from one call to the next, as Start sets the key
// and vector afresh. The caller owns the returned buffer; on failure it gets null, with the reason
// in the last result.
Base::ByteBuffer* BlockCipher::RunN(const Base::ByteBuffer& input, bool encrypt) {
    auto fail = [](result r) -> Base::ByteBuffer* {
        SetLastResult(r);
        return nullptr;
    };
    if (!constructed_ || key_.empty() || (choice_.ivLength > 0 && iv_.empty())) return fail(E_INVALID_STATE);
    if ((operation_ & (encrypt ? CIPHER_ENCRYPT : CIPHER_DECRYPT)) == 0) return fail(E_INVALID_OPERATION);
    if (context_ == nullptr) context_ = std::make_unique<Context>();
    EVP_CIPHER_CTX* context = context_->Start(static_cast<const EVP_CIPHER*>(choice_.evpCipher), key_, iv_, encrypt);
    if (context == nullptr) {
        // A refused context is dropped, so the next call starts with a new one and sets the cipher
        // again.
        context_.reset();
        return fail(E_SYSTEM);
    }
    // Must follow Start, since the context needs its cipher first, and is repeated for each pass.
    EVP_CIPHER_CTX_set_padding(context, choice_.padding ? 1 : 0);
    static const unsigned char kNone = 0;
    const byte* bytes = Base::Utility::RemainingBytes(input);
    // Empty input still gets a valid pointer, with size 0.
    const unsigned char* in = bytes != nullptr ? bytes : &kNone;
    const std::size_t size = bytes != nullptr ? static_cast<std::size_t>(input.GetRemaining()) : 0;
    // Encryption writes its exact length into the new buffer; decryption
    // learns its length only from the padding, so it goes through the kept
    // scratch bytes, wiped after.
    const std::size_t block = static_cast<std::size_t>(EVP_CIPHER_CTX_get_block_size(context));
    std::unique_ptr<Base::ByteBuffer> sealed;
    unsigned char* out = nullptr;
    if (encrypt) {
        // Padding always adds between 1 and a full block: with 16-byte blocks, 20 bytes become 32
        // and 16 also become 32. Stream modes such as CTR report a block size of 1, so their
        // output is as long as the input.
        const std::size_t length = choice_.padding && block > 1 ? size + block - size % block : size;
        sealed = std::make_unique<Base::ByteBuffer>();
        if (sealed->Construct(static_cast<int>(length)) != E_SUCCESS) return fail(E_OUT_OF_MEMORY);
        out = const_cast<unsigned char*>(sealed->GetPointer());
    } else {
        // Grows but never shrinks, so later decryptions of the same size or less allocate nothing
        // here. The extra block is room OpenSSL may need beyond the input size.
        context_->scratch.resize(std::max(context_->scratch.size(), size + block + 16));
        out = context_->scratch.data();
    }
    int written = 0, last = 0;
    // Input that is not whole blocks without padding, or bad padding on
    // decryption, is refused rather than half processed.
    if (EVP_CipherUpdate(context, out, &written, in, static_cast<int>(size)) != 1 ||
        EVP_CipherFinal_ex(context, out + written, &last) != 1) {
        OPENSSL_cleanse(out, static_cast<std::size_t>(written));
        return fail(E_INVALID_ARG);
    }
    // With padding, decryption holds back the last block until the final call. 32 bytes of AES-CBC
    // holding 20 bytes of text give written 16 and last 4.
    const int length = written + last;
    if (encrypt) {
        SetLastResult(E_SUCCESS);
        return sealed.release();
    }
    Base::ByteBuffer* opened = Base::Utility::BytesToBufferN(
        E_SUCCESS, std::string_view(reinterpret_cast<const char*>(out), static_cast<std::size_t>(length)));
    // Only after the buffer has been made from these bytes, as the view points into scratch.
    OPENSSL_cleanse(out, static_cast<std::size_t>(length));
    return opened;
}

}}}  // namespace Qel::Security::Crypto
