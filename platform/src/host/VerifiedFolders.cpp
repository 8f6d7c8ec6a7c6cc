#include "host/VerifiedFolders.h"

#include <mutex>
#include <unordered_map>

namespace Qel { namespace Host {

namespace {

struct Identity {
    dev_t device;
    ino_t inode;
};

// A bound keeps a long-running application's cache small; when it is full
// the folders are verified afresh as they are used.
constexpr std::size_t kMaxFolders = 256;

std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}

std::unordered_map<std::string, Identity>& Folders() {
    static std::unordered_map<std::string, Identity> folders;
    return folders;
}

}  // namespace

bool VerifiedFolders::Contains(const std::string& folder, const struct stat& st) {
    std::lock_guard<std::mutex> guard(Lock());
    auto found = Folders().find(folder);
    return found != Folders().end() && found->second.device == st.st_dev && found->second.inode == st.st_ino;
}

void VerifiedFolders::Add(const std::string& folder, const struct stat& st) {
    std::lock_guard<std::mutex> guard(Lock());
    if (Folders().size() >= kMaxFolders) Folders().clear();
    Folders()[folder] = Identity{st.st_dev, st.st_ino};
}

void VerifiedFolders::Clear() {
    std::lock_guard<std::mutex> guard(Lock());
    Folders().clear();
}

}}  // namespace Qel::Host
