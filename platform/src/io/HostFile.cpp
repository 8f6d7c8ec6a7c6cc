#include "io/HostFile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Qel/Host/HostEnvironment.h"

namespace Qel { namespace Io { namespace Internal {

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

bool IsVirtualRootFolder(const std::string& hostPath) {
    const std::string& root = Host::GetHostRoot();
    if (root.empty()) return false;
    for (const char* folder : {"Home", "Home/Share", "Media", "Storagecard", "User", "Share", "System"}) {
        if (hostPath == root + "/" + folder) return true;
    }
    return hostPath == root || hostPath == Host::GetResourceRoot();
}

result ReadWholeFile(const std::string& hostPath, std::string& content) {
    int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return ResultFromErrno(errno);
    struct stat st {};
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

result ReplaceFileContent(const std::string& hostPath, const std::string& content, bool sync) {
    std::string pattern = hostPath + ".tmpXXXXXX";
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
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
    if (error == 0 && sync && ::fsync(fd) != 0) error = errno;
    if (error == 0 && ::fchmod(fd, kOwnerOnlyFile) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(pattern.c_str(), hostPath.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(pattern.c_str());
        return ResultFromErrno(error);
    }
    return E_SUCCESS;
}

result AppendToFile(const std::string& hostPath, const std::string& text) {
    int fd = ::open(hostPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, kOwnerOnlyFile);
    if (fd < 0) return ResultFromErrno(errno);
    ssize_t n;
    do {
        n = ::write(fd, text.data(), text.size());
    } while (n < 0 && errno == EINTR);
    int error = n < 0 ? errno : n != static_cast<ssize_t>(text.size()) ? ENOSPC : 0;
    if (::close(fd) != 0 && error == 0) error = errno;
    return ResultFromErrno(error);
}

result CreateParentFolders(const std::string& hostPath) {
    std::size_t slash = hostPath.find('/', 1);
    while (slash != std::string::npos) {
        std::string folder = hostPath.substr(0, slash);
        struct stat st {};
        if (::stat(folder.c_str(), &st) != 0 && ::mkdir(folder.c_str(), kOwnerOnlyFolder) != 0 && errno != EEXIST) {
            return ResultFromErrno(errno);
        }
        slash = hostPath.find('/', slash + 1);
    }
    return E_SUCCESS;
}

}}}  // namespace Qel::Io::Internal
