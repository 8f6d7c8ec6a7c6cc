#pragma once
// Internal: OpenSSL algorithms fetched once and kept for the life of the
// process. A legacy object such as EVP_aes_128_cbc() or EVP_sha256() makes
// OpenSSL 3 look its implementation up again (a locked search by name) in
// every init, and the one-shot HMAC() fetches the HMAC and its digest in
// every call; the objects here are fetched on first use and handed out
// from then on. Every function may be called from any thread.

#include <openssl/evp.h>

#include <cstddef>

namespace Qel { namespace Security {

// The cipher or digest of that name as OpenSSL names it ("AES-128-CBC",
// "DES-EDE3-ECB", "SHA256"); null when OpenSSL has none.
const EVP_CIPHER* FetchedCipher(const char* name);
const EVP_MD* FetchedDigest(const char* name);

// The HMAC with the digest of that name of size bytes of data under the
// key, written to code (room for EVP_MAX_MD_SIZE bytes) with its length;
// false when it cannot be made.
bool HmacOf(const char* digest, const void* key, std::size_t keyLength, const void* data, std::size_t size,
            unsigned char* code, unsigned int& length);

}}  // namespace Qel::Security
