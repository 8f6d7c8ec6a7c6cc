#pragma once
// A keyed store opened on the SQLCipher C API the way the platform's
// Database opens one: the cipher key is the SHA-256 digest of the 16 secret
// bytes, given raw (no derivation), and the schema is read once, untimed by
// the callers, so that the first timed statement finds the connection keyed
// and its schema loaded, as a store's opened database is. The programs that
// include it link OpenSSL::Crypto.

#include <openssl/evp.h>
#include <sqlcipher/sqlite3.h>

#include <string>

namespace qelbench {

// The raw key text SQLCipher takes (x'<64 hex digits>') for the secret.
inline std::string RawCipherKey(const std::string& secret)
{
    unsigned char digest[32];
    unsigned int length = 0;
    EVP_Digest(secret.data(), secret.size(), digest, &length, EVP_sha256(), nullptr);
    static const char kHex[] = "0123456789abcdef";
    std::string text = "x'";
    for (unsigned i = 0; i < length; ++i) {
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 0xF];
    }
    return text + "'";
}

// The open connection, or null when the file does not open with the key.
inline sqlite3* OpenKeyedSqlite(const std::string& path, const std::string& secret)
{
    sqlite3* db = nullptr;
    const std::string key = RawCipherKey(secret);
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK || sqlite3_key(db, key.data(), int(key.size())) != SQLITE_OK ||
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

}  // namespace qelbench
