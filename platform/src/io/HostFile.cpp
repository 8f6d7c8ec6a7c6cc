/*
 * Turns errno values into platform results and does the host file work: whole reads, replacement,
 * appending and making parent folders. ReplaceFileContent first clears leftovers with
 * RemoveStaleAsides, then has CreateAside open a locked temporary beside the target, writes into
 * it and renames it over the target. The flock on the temporary is the signal writers and cleaners
 * share: a cleaner unlinks a temporary only after taking that lock itself, so one still being
 * written stays. The one state kept between calls is the set of paths already looked at for
 * leftovers in this process.
 */
#include "io/HostFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <set>
#include <vector>

#include "Qel/Host/HostEnvironment.h"

namespace Qel { namespace Io { namespace Internal {

// Several errno values share one result, so a caller that needs the exact cause has to read errno
// itself. A value not listed, such as EAGAIN, becomes E_IO.
result ResultFromErrno(int error) {
    switch (error) {
    case 0: return E_SUCCESS;
    case ENOENT:
    case ENOTDIR: return E_FILE_NOT_FOUND;
    case EEXIST: return E_FILE_ALREADY_EXIST;
    case EACCES:
    case EPERM:
    case EROFS: return E_ILLEGAL_ACCESS;
    case EMFILE:
    case ENFILE: return E_MAX_EXCEEDED;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return E_STORAGE_FULL;
    case ENOMEM: return E_OUT_OF_MEMORY;
    case EISDIR:
    case ENAMETOOLONG:
    case EINVAL: return E_INVALID_ARG;
    default: return E_IO;
    }
}

result MapVirtualPath(const Base::String& path, bool forWriting, std::string& hostPath) {
    return forWriting ? Host::MapPathForWrite(path, hostPath) : Host::MapPath(path, hostPath);
}

// The comparison is by exact text, so hostPath has to come without a trailing slash: "<root>/Home"
// matches, "<root>/Home/" and "<root>/Home/a" do not.
bool IsVirtualRootFolder(const std::string& hostPath) {
    const std::string& root = Host::GetHostRoot();
    if (root.empty()) return false;
    for (const char* folder : {"Home", "Home/Share", "Media", "Storagecard", "User", "Share", "System"}) {
        if (hostPath == root + "/" + folder) return true;
    }
    return hostPath == root || hostPath == Host::GetResourceRoot();
}

// Collects the bytes in a local string and swaps it in at the end, so content is untouched on
// every failure. An empty file succeeds and leaves content empty.
result ReadWholeFile(const std::string& hostPath, std::string& content) {
    int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return ResultFromErrno(errno);
    struct stat st {};
    // A folder can be opened read-only, so it is caught here and reported as E_INVALID_ARG before
    // any read.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return E_INVALID_ARG;
    }
    std::string data;
    char chunk[8192];
    while (true) {
        ssize_t n = ::read(fd, chunk, sizeof(chunk));
        if (n < 0) {
            if (errno == EINTR) continue;
            // close may overwrite errno, so the read's error is kept first.
            int saved = errno;
            ::close(fd);
            return ResultFromErrno(saved);
        }
        if (n == 0) break;
        data.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    content.swap(data);
    return E_SUCCESS;
}

namespace {

constexpr std::size_t kAsideRandom = 6;   // the XXXXXX of mkostemp

// Whether name is an aside name: start (the file's name and the suffix)
// and six characters of mkostemp's.
bool IsAsideName(const std::string& name, const std::string& start) {
    // With start "data.ini.tmp" (12 characters), "data.ini.tmpAb12Cd" has 18 and matches;
    // "data.ini.tmp" or "data.ini.tmp-old" does not.
    if (name.size() != start.size() + kAsideRandom || name.compare(0, start.size(), start) != 0) return false;
    for (std::size_t i = start.size(); i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

// Removes the aside at path when no writer holds it: a regular file whose
// lock can be taken, and still the file the name stands for.
void RemoveIfStale(const std::string& path) {
    // O_NOFOLLOW makes a symbolic link fail to open, and O_NONBLOCK keeps the open from waiting on
    // a pipe that has no writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return;
    struct stat held {}, named {};
    // The name is looked up again after the lock is taken: a writer that finished in between has
    // renamed its aside, so the name is gone or stands for another file, and nothing is unlinked.
    // Device and inode together identify the file. LOCK_NB gives up at once on an aside still
    // being written.
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::lstat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino)
        ::unlink(path.c_str());
    ::close(fd);
}

void RemoveAsidesMatching(const std::string& folder, const std::function<bool(const std::string&)>& isAside) {
    DIR* dir = ::opendir(folder.empty() ? "/" : folder.c_str());
    if (dir == nullptr) return;
    // The names are gathered first and removed after closedir, so the folder does not change while
    // readdir walks it.
    std::vector<std::string> stale;
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (isAside(name)) stale.push_back(folder + "/" + name);
    }
    ::closedir(dir);
    for (const std::string& path : stale) RemoveIfStale(path);
}

// Whether this process has looked for stale asides of the path already.
bool FirstLookThisRun(const std::string& key) {
    static std::mutex lock;
    static std::set<std::string> seen;
    std::lock_guard<std::mutex> guard(lock);
    // insert reports true only for a key not yet in the set, so the first caller gets true and
    // later ones false.
    return seen.insert(key).second;
}

}  // namespace

// Tries up to eight names. flock here waits, so if a cleaner holds the new file, this call goes on
// once the cleaner has closed it and then sees from the link count whether the file still has a
// name.
int CreateAside(const std::string& hostPath, const char* suffix, std::string& asidePath) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        // mkostemp writes the chosen characters over the X's in place, so pattern holds the real
        // name afterwards.
        std::string pattern = hostPath + suffix + std::string(kAsideRandom, 'X');
        int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0) return -1;
        if (::flock(fd, LOCK_EX) != 0) {
            int error = errno;
            ::close(fd);
            ::unlink(pattern.c_str());
            errno = error;
            return -1;
        }
        // A cleaner that took the new file for a stale one (in the moment
        // before the lock) removed it: another name then.
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_nlink > 0) {
            asidePath = pattern;
            return fd;
        }
        ::close(fd);
    }
    errno = EAGAIN;
    return -1;
}

// Splits hostPath into folder and file name: "/a/b.ini" with ".tmp" searches "/a" for names
// starting "b.ini.tmp". For a file directly under "/" the folder is empty, which
// RemoveAsidesMatching opens as "/".
void RemoveStaleAsides(const std::string& hostPath, const char* suffix, bool always) {
    if (!always && !FirstLookThisRun(hostPath + '\n' + suffix)) return;
    std::size_t slash = hostPath.rfind('/');
    std::string folder = slash == std::string::npos ? std::string(".") : hostPath.substr(0, slash);
    std::string start = (slash == std::string::npos ? hostPath : hostPath.substr(slash + 1)) + suffix;
    RemoveAsidesMatching(folder, [&start](const std::string& name) { return IsAsideName(name, start); });
}

// The file's own name is unknown here, so only the tail is tested: of "a.tmpAb12Cd" the last 10
// characters, ".tmpAb12Cd", are compared. A name needs at least one character before the suffix.
void RemoveStaleAsidesIn(const std::string& folder, const char* suffix) {
    const std::string marker = suffix;
    RemoveAsidesMatching(folder, [&marker](const std::string& name) {
        if (name.size() <= marker.size() + kAsideRandom) return false;
        return IsAsideName(name.substr(name.size() - marker.size() - kAsideRandom), marker);
    });
}

// Each step runs only if those before it succeeded, so the target is replaced only by complete
// content. On failure the aside is unlinked and the old file stays as it was.
result ReplaceFileContent(const std::string& hostPath, const std::string& content, bool sync) {
    RemoveStaleAsides(hostPath, kAsideSuffix);
    std::string pattern;
    int fd = CreateAside(hostPath, kAsideSuffix, pattern);
    if (fd < 0) return ResultFromErrno(errno);
    const char* data = content.data();
    std::size_t left = content.size();
    int error = 0;
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            break;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    // The content must reach the storage before the rename; otherwise a power cut could leave the
    // new name on a file without its data.
    if (error == 0 && sync && ::fsync(fd) != 0) error = errno;
    if (error == 0 && ::fchmod(fd, kOwnerOnlyFile) != 0) error = errno;
    // Renamed while still locked: no cleaner takes it for a stale aside.
    if (error == 0 && ::rename(pattern.c_str(), hostPath.c_str()) != 0) error = errno;
    if (error != 0) ::unlink(pattern.c_str());
    ::close(fd);
    errno = error;   // what a failure met, for a caller that names it
    return ResultFromErrno(error);
}

void SyncFolderOf(const std::string& hostPath) {
    const std::size_t slash = hostPath.rfind('/');
    if (slash == std::string::npos) return;
    int folder = ::open(slash == 0 ? "/" : hostPath.substr(0, slash).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return;
    ::fsync(folder);
    ::close(folder);
}

// O_APPEND puts the text at the current end of the file even when others append too.
result AppendToFile(const std::string& hostPath, const std::string& text) {
    int fd = ::open(hostPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, kOwnerOnlyFile);
    if (fd < 0) return ResultFromErrno(errno);
    ssize_t n;
    do {
        n = ::write(fd, text.data(), text.size());
    } while (n < 0 && errno == EINTR);
    // A short write counts as a full disk and gives E_STORAGE_FULL; the part already written stays
    // in the file.
    int error = n < 0 ? errno : n != static_cast<ssize_t>(text.size()) ? ENOSPC : 0;
    if (::close(fd) != 0 && error == 0) error = errno;
    return ResultFromErrno(error);
}

// Walks the slashes from left to right, skipping a leading one: "/a/b/c.txt" checks "/a", then
// "/a/b". Folders made before a failure stay.
result CreateParentFolders(const std::string& hostPath) {
    std::size_t slash = hostPath.find('/', 1);
    while (slash != std::string::npos) {
        std::string folder = hostPath.substr(0, slash);
        struct stat st {};
        // EEXIST is accepted because another process may create the folder between stat and mkdir.
        if (::stat(folder.c_str(), &st) != 0 && ::mkdir(folder.c_str(), kOwnerOnlyFolder) != 0 && errno != EEXIST) {
            return ResultFromErrno(errno);
        }
        slash = hostPath.find('/', slash + 1);
    }
    return E_SUCCESS;
}

}}}  // namespace Qel::Io::Internal
