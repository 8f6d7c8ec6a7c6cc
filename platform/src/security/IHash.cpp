// Digests on OpenSSL EVP.

#include "Qel/Security/Crypto/IHash.h"

#include <openssl/evp.h>

#include "security/FetchedAlgorithms.h"
#include "utility/BufferBytes.h"

namespace Qel { namespace Security { namespace Crypto {

// Computes digests in one call with GetHashN, or piece by piece with Initialize, any number of
// Update calls and then FinalizeN. The running state lives in context_, whose presence marks a
// hash in progress; Update and FinalizeN answer E_INVALID_STATE without it. GetHashN does not
// touch that state, so it can be called in the middle of a running hash. Both ways take the digest
// by name from the table of fetched algorithms.
struct IHash::Context {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> md{EVP_MD_CTX_new(), EVP_MD_CTX_free};
};

IHash::IHash(const char* algorithm) : algorithm_(algorithm) {}

IHash::~IHash() = default;

namespace {

// The remaining bytes of a buffer, read where they are.
const unsigned char* In(const Base::ByteBuffer& input, std::size_t& size) {
    // Stands in for a missing pointer, so that empty input is hashed as zero bytes and gives the
    // digest of the empty message, not an error.
    static const unsigned char kNone = 0;
    const byte* bytes = Base::Utility::RemainingBytes(input);
    size = bytes != nullptr ? static_cast<std::size_t>(input.GetRemaining()) : 0;
    return bytes != nullptr ? bytes : &kNone;
}

}  // namespace

Base::ByteBuffer* IHash::GetHashN(const Base::ByteBuffer& input) const {
    std::size_t size = 0;
    const unsigned char* in = In(input, size);
    // Room for the largest digest OpenSSL has; length tells how much is used, 32 bytes for
    // SHA-256.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    const EVP_MD* md = FetchedDigest(algorithm_);
    if (md == nullptr || EVP_Digest(in, size, digest, &length, md, nullptr) != 1) {
        SetLastResult(E_SYSTEM);
        return nullptr;
    }
    return Base::Utility::BytesToBufferN(E_SUCCESS, std::string(reinterpret_cast<char*>(digest), length));
}

result IHash::Initialize() {
    // Built aside and stored only once it is ready: a failed Initialize leaves a running hash as
    // it was, a successful one discards it and starts over.
    auto context = std::make_unique<Context>();
    const EVP_MD* md = FetchedDigest(algorithm_);
    if (context->md == nullptr || md == nullptr || EVP_DigestInit_ex(context->md.get(), md, nullptr) != 1) {
        return E_SYSTEM;
    }
    context_ = std::move(context);
    return E_SUCCESS;
}

result IHash::Update(const Base::ByteBuffer& input) {
    if (context_ == nullptr) return E_INVALID_STATE;
    std::size_t size = 0;
    const unsigned char* in = In(input, size);
    return EVP_DigestUpdate(context_->md.get(), in, size) == 1 ? E_SUCCESS : E_SYSTEM;
}

Base::ByteBuffer* IHash::FinalizeN() {
    if (context_ == nullptr) {
        SetLastResult(E_INVALID_STATE);
        return nullptr;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    bool ok = EVP_DigestFinal_ex(context_->md.get(), digest, &length) == 1;
    // Dropped whether or not the final step worked, since a finished context takes no more data;
    // the next hash needs Initialize again.
    context_.reset();
    if (!ok) {
        SetLastResult(E_SYSTEM);
        return nullptr;
    }
    return Base::Utility::BytesToBufferN(E_SUCCESS, std::string(reinterpret_cast<char*>(digest), length));
}

}}}  // namespace Qel::Security::Crypto
