// The social fixture on disk: one lock around read, change and replace, so
// that services on several threads (LogIn runs on a worker) see whole
// states only.

#include "social/services/SocialStore.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>

#include <mutex>
#include <vector>

#include "Qel/Host/ControlChannel.h"
#include "Qel/Host/HostEnvironment.h"
#include "Qel/Social/Services/SocialFixture.h"
#include "io/HostFile.h"

namespace Qel { namespace Social { namespace Services {

namespace {

std::mutex& FixtureLock() {
    static std::mutex lock;
    return lock;
}

std::string FixturePath() {
    std::string root = Host::GetHostRoot();
    return root.empty() ? std::string() : root + "/social.json";
}

result ReadLocked(const std::string& path, SocialFixtureData& data) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        data = SocialFixtureData();
        return E_SUCCESS;
    }
    std::string text;
    if (Io::Internal::ReadWholeFile(path, text) != E_SUCCESS) return E_IO;
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {   // made, never filled
        data = SocialFixtureData();
        return E_SUCCESS;
    }
    return ParseSocialFixture(text, data) == E_SUCCESS ? E_SUCCESS : E_IO;
}

bool FromHex(const std::string& hex, std::vector<unsigned char>& bytes) {
    if (hex.size() % 2 != 0) return false;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        char* end = nullptr;
        std::string pair = hex.substr(i, 2);
        unsigned long value = std::strtoul(pair.c_str(), &end, 16);
        if (*end != '\0' || !std::isxdigit(static_cast<unsigned char>(pair[0]))) return false;
        bytes.push_back(static_cast<unsigned char>(value));
    }
    return true;
}

}  // namespace

result ReadFixture(SocialFixtureData& data) {
    std::string path = FixturePath();
    if (path.empty()) return E_INVALID_STATE;
    std::lock_guard<std::mutex> guard(FixtureLock());
    return ReadLocked(path, data);
}

result UpdateFixture(const std::function<result(SocialFixtureData&)>& change) {
    std::string path = FixturePath();
    if (path.empty()) return E_INVALID_STATE;
    std::lock_guard<std::mutex> guard(FixtureLock());
    SocialFixtureData data;
    result r = ReadLocked(path, data);
    if (r != E_SUCCESS) return r;
    r = change(data);
    if (r != E_SUCCESS) return r;
    // An owner-only file first, so that the replacement keeps its mode.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return E_IO;
    ::fchmod(fd, 0600);
    ::close(fd);
    return Io::Internal::ReplaceFileContent(path, SerializeSocialFixture(data)) == E_SUCCESS ? E_SUCCESS : E_IO;
}

std::string HashPassword(const std::string& password, const std::string& saltHex, int iterations) {
    std::vector<unsigned char> salt;
    if (!FromHex(saltHex, salt) || salt.empty() || iterations < 1) return std::string();
    unsigned char digest[32];
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(), sizeof digest, digest) != 1)
        return std::string();
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (unsigned char b : digest) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    OPENSSL_cleanse(digest, sizeof digest);
    return hex;
}

bool CheckPassword(const FixtureSnsAccount& account, const std::string& password) {
    if (account.hash.empty()) return false;
    std::string hash = HashPassword(password, account.salt, account.iterations);
    return hash.size() == account.hash.size() &&
           CRYPTO_memcmp(hash.data(), account.hash.data(), hash.size()) == 0;
}

void RegisterSocialCommand() {
    static std::once_flag once;
    std::call_once(once, [] {
        Host::ControlChannel::Register("social", [](const std::vector<std::string>& args) {
            return SocialFixture::RunCommand(args);
        });
    });
}

}}}  // namespace Qel::Social::Services
