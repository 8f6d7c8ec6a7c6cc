// OpenSSL algorithms fetched once (see FetchedAlgorithms.h).

#include "security/FetchedAlgorithms.h"

#include <openssl/core_names.h>
#include <openssl/params.h>

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Qel { namespace Security {

namespace {

// Objects of one kind by name, each made the first time it is asked for.
// A table is never destroyed, nor are its objects freed: a user late in the
// process's exit (another static's destructor, a thread still running)
// still finds them whole.
template <typename T> class Table {
public:
    using Make = T* (*)(const char* name);
    explicit Table(Make make) : make_(make) {}
    T* Get(const char* name) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& [known, object] : objects_) {
            if (known == name) return object;
        }
        T* object = make_(name);
        if (object != nullptr) objects_.emplace_back(name, object);
        return object;
    }

private:
    Make make_;
    std::mutex mutex_;
    std::vector<std::pair<std::string, T*>> objects_;
};

EVP_CIPHER* FetchCipher(const char* name) { return EVP_CIPHER_fetch(nullptr, name, nullptr); }
EVP_MD* FetchDigest(const char* name) { return EVP_MD_fetch(nullptr, name, nullptr); }

EVP_MAC* Hmac() {
    static EVP_MAC* const mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    return mac;
}

using MacContext = std::unique_ptr<EVP_MAC_CTX, decltype(&EVP_MAC_CTX_free)>;

// An HMAC context with its digest chosen and no key yet: null when OpenSSL
// refuses the digest.
EVP_MAC_CTX* NewHmacContext(const char* digest) {
    if (Hmac() == nullptr) return nullptr;
    MacContext context(EVP_MAC_CTX_new(Hmac()), EVP_MAC_CTX_free);
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, const_cast<char*>(digest), 0),
        OSSL_PARAM_construct_end(),
    };
    if (context == nullptr || EVP_MAC_CTX_set_params(context.get(), params) != 1) return nullptr;
    return context.release();
}

Table<EVP_CIPHER>& Ciphers() {
    static auto* table = new Table<EVP_CIPHER>(FetchCipher);
    return *table;
}

Table<EVP_MD>& Digests() {
    static auto* table = new Table<EVP_MD>(FetchDigest);
    return *table;
}

// One unkeyed context per digest; each HMAC works on a copy of it, so that
// the digest is not looked up again and no key stays behind in a context.
Table<EVP_MAC_CTX>& HmacPatterns() {
    static auto* table = new Table<EVP_MAC_CTX>(NewHmacContext);
    return *table;
}

}  // namespace

const EVP_CIPHER* FetchedCipher(const char* name) { return Ciphers().Get(name); }

const EVP_MD* FetchedDigest(const char* name) { return Digests().Get(name); }

bool HmacOf(const char* digest, const void* key, std::size_t keyLength, const void* data, std::size_t size,
            unsigned char* code, unsigned int& length) {
    EVP_MAC_CTX* pattern = HmacPatterns().Get(digest);
    if (pattern == nullptr) return false;
    MacContext context(EVP_MAC_CTX_dup(pattern), EVP_MAC_CTX_free);
    if (context == nullptr) context.reset(NewHmacContext(digest));
    static const unsigned char kNone = 0;
    std::size_t written = 0;
    if (context == nullptr ||
        EVP_MAC_init(context.get(), key != nullptr ? static_cast<const unsigned char*>(key) : &kNone, keyLength,
                     nullptr) != 1 ||
        EVP_MAC_update(context.get(), data != nullptr ? static_cast<const unsigned char*>(data) : &kNone, size) != 1 ||
        EVP_MAC_final(context.get(), code, &written, EVP_MAX_MD_SIZE) != 1) {
        return false;
    }
    length = static_cast<unsigned int>(written);
    return true;
}

}}  // namespace Qel::Security
