#include "base/LogFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Qel { namespace Base { namespace Internal {

LogFile::~LogFile() { Close(); }

void LogFile::Append(const std::string& path, const std::string& entry) {
    if (path != path_) {
        Close();
        path_ = path;
    }
    if (path_.empty() || (fd_ < 0 && !Open())) return;
    if (size_ > 0 && size_ + static_cast<off_t>(entry.size()) > kLimit) Rotate();
    for (int attempt = 0; attempt < 2 && fd_ >= 0; ++attempt) {
        int error = 0;
        if (WriteWhole(entry, error)) return;
        // A file-size limit below the rotation size: the next file starts
        // early. Anything else (a full disk): the entry is dropped.
        if (error != EFBIG || size_ == 0) return;
        Rotate();
    }
}

bool LogFile::Open() {
    // Owner-only, whatever the umask.
    ::mkdir(path_.substr(0, path_.rfind('/')).c_str(), 0700);
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    struct stat st {};
    size_ = fd_ >= 0 && ::fstat(fd_, &st) == 0 ? st.st_size : 0;
    return fd_ >= 0;
}

void LogFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = 0;
}

void LogFile::Rotate() {
    Close();
    ::rename(path_.c_str(), (path_ + ".1").c_str());
    Open();
}

bool LogFile::WriteWhole(const std::string& entry, int& error) {
    ssize_t n;
    do {
        n = ::write(fd_, entry.data(), entry.size());
    } while (n < 0 && errno == EINTR);
    if (n == static_cast<ssize_t>(entry.size())) {
        size_ += n;
        return true;
    }
    error = n < 0 ? errno : EFBIG;   // a short write stops at the limit
    if (n > 0) {
        // No half entry stays behind.
        struct stat st {};
        if (::fstat(fd_, &st) == 0 && ::ftruncate(fd_, st.st_size - n) == 0) size_ = st.st_size - n;
    }
    return false;
}

}}}  // namespace Qel::Base::Internal
