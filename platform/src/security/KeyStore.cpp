#include "Qel/Security/KeyStore.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <string>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Qel/Base/Utility/Base64.h"
#include "Qel/Host/HostEnvironment.h"
#include "io/HostFile.h"
#include "io/SealedContent.h"
#include "security/FetchedAlgorithms.h"
#include "security/SecretBytes.h"

namespace Qel { namespace Security {

namespace {

constexpr char kMagic[] = "QELKEYS1";
constexpr std::size_t kMagicSize = 8;
constexpr std::size_t kMasterSize = 32;
constexpr std::size_t kCheckSize = 32;
constexpr std::size_t kFileSize = kMagicSize + kMasterSize + kCheckSize;
constexpr char kTextPrefix[] = "QK1:";

std::mutex g_mutex;
std::string g_masterRoot;   // the host root the cached master belongs to
std::string g_master;
// The master file the cached master was read from: a root removed and made
// again at the same path (or its master file replaced) holds another one.
dev_t g_masterDevice = 0;
ino_t g_masterInode = 0;
timespec g_masterChanged {};   // with the inode: a new file may take a freed one's number

// Whether the master file at path is the one the cache was read from.
bool CachedFileStands(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && st.st_dev == g_masterDevice && st.st_ino == g_masterInode &&
           st.st_ctim.tv_sec == g_masterChanged.tv_sec && st.st_ctim.tv_nsec == g_masterChanged.tv_nsec;
}

void NoteCachedFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) st = {};
    g_masterDevice = st.st_dev;
    g_masterInode = st.st_ino;
    g_masterChanged = st.st_ctim;
}

std::string MasterPath(const std::string& root) { return root + "/.keystore"; }

std::string Check(const std::string& master) {
    unsigned char digest[kCheckSize];
    unsigned int length = 0;
    std::string input = std::string(kMagic, kMagicSize) + master;
    EVP_Digest(input.data(), input.size(), digest, &length, FetchedDigest("SHA256"), nullptr);
    Wipe(input);
    return std::string(reinterpret_cast<char*>(digest), kCheckSize);
}

// Reads the master file: E_OBJ_NOT_FOUND when there is none,
// E_ILLEGAL_ACCESS when it is damaged.
result ReadMaster(const std::string& path, std::string& master) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? E_OBJ_NOT_FOUND : E_IO;
    std::string content(kFileSize + 1, '\0');
    ssize_t n = ::read(fd, &content[0], content.size());
    ::close(fd);
    if (n != static_cast<ssize_t>(kFileSize) || content.compare(0, kMagicSize, kMagic) != 0) {
        Wipe(content);
        return E_ILLEGAL_ACCESS;
    }
    master = content.substr(kMagicSize, kMasterSize);
    bool intact = CRYPTO_memcmp(Check(master).data(), content.data() + kMagicSize + kMasterSize, kCheckSize) == 0;
    Wipe(content);
    if (!intact) {
        Wipe(master);
        return E_ILLEGAL_ACCESS;
    }
    return E_SUCCESS;
}

// What the first master is written to before it is linked into place.
constexpr const char* kAsideSuffix = ".new";

// A write the storage refused for room (full, over quota, over the
// process's file-size limit) is E_STORAGE_FULL, as in the file layer.
result WriteFailure(int error) {
    return error == ENOSPC || error == EDQUOT || error == EFBIG ? E_STORAGE_FULL : E_IO;
}

// Writes a new master in one step (a temporary file of its own, sync,
// link, the root folder synced), never replacing an existing file.
result WriteMaster(const std::string& path, const std::string& master) {
    // A name and a lock of this writer's own: processes and threads making
    // the first master at once never share (or remove) each other's file.
    std::string temporary;
    int fd = Io::Internal::CreateAside(path, kAsideSuffix, temporary);
    if (fd < 0) return WriteFailure(errno);
    std::string content = std::string(kMagic, kMagicSize) + master + Check(master);
    bool written = ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size()) &&
                   ::fsync(fd) == 0;
    int writeErrno = errno;
    Wipe(content);
    // link() refuses an existing target, so two first uses cannot overwrite
    // each other; linked while the aside is still locked (CreateAside).
    bool linked = written && ::link(temporary.c_str(), path.c_str()) == 0;
    int error = written ? errno : writeErrno;
    ::unlink(temporary.c_str());
    ::close(fd);
    if (linked) {
        // The link lasts a power cut once the folder is on the storage: a
        // master lost then would leave every store sealed under it unread.
        Io::Internal::SyncFolderOf(path);
        return E_SUCCESS;
    }
    if (error == EEXIST) return E_OBJ_ALREADY_EXIST;
    return WriteFailure(error);
}

// The master of the current root; made when missing and `create` is set.
result Master(bool create, std::string& master) {
    std::string root = Host::GetHostRoot();
    if (root.empty()) return E_INVALID_STATE;
    std::lock_guard<std::mutex> lock(g_mutex);
    std::string path = MasterPath(root);
    if (!g_master.empty() && g_masterRoot == root && CachedFileStands(path)) {
        master = g_master;
        return E_SUCCESS;
    }
    Wipe(g_master);
    // A first master a kill cut half way is key material: it goes.
    Io::Internal::RemoveStaleAsides(path, kAsideSuffix);
    result r = ReadMaster(path, master);
    if (r == E_OBJ_NOT_FOUND && create) {
        std::string made(kMasterSize, '\0');
        if (::getrandom(&made[0], kMasterSize, 0) != static_cast<ssize_t>(kMasterSize)) return E_SYSTEM;
        r = WriteMaster(path, made);
        Wipe(made);
        // Another thread or process may have won the race: read what is there.
        if (r == E_SUCCESS || r == E_OBJ_ALREADY_EXIST) r = ReadMaster(path, master);
    }
    if (r == E_OBJ_NOT_FOUND) r = E_ILLEGAL_ACCESS;
    if (r != E_SUCCESS) return r;
    g_master = master;
    g_masterRoot = root;
    NoteCachedFile(path);
    return E_SUCCESS;
}

result DerivedKey(const Base::String& alias, bool create, std::string& key) {
    if (alias.IsEmpty()) return E_INVALID_ARG;
    std::string master;
    result r = Master(create, master);
    if (r != E_SUCCESS) return r;
    std::string label = "qel-keystore:" + alias.ToUtf8();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HmacOf("SHA256", master.data(), master.size(), label.data(), label.size(), digest, length);
    Wipe(master);
    key.assign(reinterpret_cast<char*>(digest), Io::Internal::kSealKeySize);
    OPENSSL_cleanse(digest, sizeof(digest));
    return E_SUCCESS;
}

}  // namespace

result KeyStore::GetKey(const Base::String& alias, Base::ByteBuffer& key) {
    std::string bytes;
    result r = DerivedKey(alias, true, bytes);
    if (r != E_SUCCESS) return r;
    key.Construct(static_cast<int>(bytes.size()));
    key.SetArray(reinterpret_cast<const byte*>(bytes.data()), 0, static_cast<int>(bytes.size()));
    key.Flip();
    Wipe(bytes);
    return E_SUCCESS;
}

result KeyStore::EncryptText(const Base::String& alias, const Base::String& plainText, Base::String& cipherText) {
    std::string key;
    result r = DerivedKey(alias, true, key);
    if (r != E_SUCCESS) return r;
    std::string plain = plainText.ToUtf8();
    std::string sealed;
    r = Io::Internal::Seal(key, plain, sealed);
    Wipe(key);
    Wipe(plain);
    if (r != E_SUCCESS) return r;
    // The seal's magic is fixed; only nonce, ciphertext and tag go into the text.
    std::string body = sealed.substr(kMagicSize);
    cipherText = Base::String(kTextPrefix) +
                 Base::String(Base::Utility::Base64::Encode(reinterpret_cast<const byte*>(body.data()),
                                                            static_cast<int>(body.size())).c_str());
    return E_SUCCESS;
}

result KeyStore::DecryptText(const Base::String& alias, const Base::String& cipherText, Base::String& plainText) {
    std::string text = cipherText.ToUtf8();
    if (text.compare(0, sizeof(kTextPrefix) - 1, kTextPrefix) != 0) return E_INVALID_FORMAT;
    std::string body;
    if (Base::Utility::Base64::Decode(Base::String(text.substr(sizeof(kTextPrefix) - 1).c_str()), body) != E_SUCCESS ||
        body.size() < 12 + 16) {
        return E_INVALID_FORMAT;
    }
    std::string key;
    result r = DerivedKey(alias, false, key);
    if (r != E_SUCCESS) return r;
    std::string plain;
    r = Io::Internal::Unseal(key, "QELSEAL1" + body, plain);
    Wipe(key);
    if (r != E_SUCCESS) return E_ILLEGAL_ACCESS;
    plainText = Base::String::FromUtf8(plain);
    Wipe(plain);
    return E_SUCCESS;
}

void KeyStore::ResetForTests() {
    std::lock_guard<std::mutex> lock(g_mutex);
    Wipe(g_master);
    g_masterRoot.clear();
    std::string root = Host::GetHostRoot();
    if (!root.empty()) ::unlink(MasterPath(root).c_str());
}

}}  // namespace Qel::Security
