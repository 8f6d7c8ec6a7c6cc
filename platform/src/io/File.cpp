/*
 * Reads and writes one open file through a host descriptor, and offers path-based operations that
 * need no open file. Line reads fetch whole chunks into a read-ahead buffer, so the descriptor can
 * stand further on than the position the caller sees. Byte reads drain that buffer first, Tell
 * subtracts what is unread, and writes, seeks and truncation first drop it and move the descriptor
 * back. Replace and Copy put finished content in place with a rename, so the target name does not
 * show a half-written file.
 */
#include "Qel/Io/File.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Io/FileAttributes.h"
#include "io/HostFile.h"
#include "io/HostStat.h"
#include "io/IoLog.h"

namespace Qel { namespace Io {

using Base::String;
using Internal::ResultFromErrno;

namespace {

constexpr std::size_t kReadChunk = 8192;

// What an open mode allows. Creating is kept apart from writing because "r+" writes but must find
// an existing file.
struct ModeFlags {
    int flags = 0;
    bool read = false;
    bool write = false;
    bool creates = false;
};

// "r", "r+", "w", "w+", "a", "a+", each with an optional "b" anywhere after
// the first letter.
bool ParseOpenMode(const String& openMode, ModeFlags& mode) {
    std::string text = openMode.ToUtf8();
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both "rb+" and "r+b" reduce to "r+". A leading "b" is kept, so "br" matches nothing and
        // is rejected.
        if (text[i] == 'b' && i > 0) continue;
        plain += text[i];
    }
    // The values are the open flags, then read, write and creates. With O_APPEND the system puts
    // each write at the end of the file, wherever Seek has left the position.
    if (plain == "r") mode = {O_RDONLY, true, false, false};
    else if (plain == "r+") mode = {O_RDWR, true, true, false};
    else if (plain == "w") mode = {O_WRONLY | O_CREAT | O_TRUNC, false, true, true};
    else if (plain == "w+") mode = {O_RDWR | O_CREAT | O_TRUNC, true, true, true};
    else if (plain == "a") mode = {O_WRONLY | O_CREAT | O_APPEND, false, true, true};
    else if (plain == "a+") mode = {O_RDWR | O_CREAT | O_APPEND, true, true, true};
    else return false;
    return true;
}

// write may take fewer bytes than asked, so this loops until all are gone, and retries when a
// signal interrupts it. On failure the part already written stays in the file.
result WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return ResultFromErrno(errno);
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return E_SUCCESS;
}

// The text after the last slash: "/a/b.txt" has it at index 2 and gives "b.txt". A path without a
// slash is returned whole.
String FileNamePart(const String& path) {
    int slash = -1;
    if (IsFailed(path.LastIndexOf(u'/', path.GetLength() - 1, slash)) || slash < 0) return path;
    String name;
    path.SubString(slash + 1, name);
    return name;
}

}  // namespace

File::File() = default;

File::~File() {
    if (fd_ >= 0) ::close(fd_);
}

result File::Construct(const String& filePath, const String& openMode, bool createParentDirectories) {
    return Construct(filePath, openMode, false, createParentDirectories);
}

result File::Construct(const String& filePath, const String& openMode, bool secureMode,
                       bool createParentDirectories) {
    // An object holds one file for its lifetime once opened, but a failed Construct sets no
    // descriptor and may be tried again.
    if (fd_ >= 0) return E_INVALID_STATE;
    if (secureMode) {
        QEL_IO_LOG("file \"%s\": the secure mode is not available on this host", filePath.ToUtf8().c_str());
        return E_UNSUPPORTED_OPERATION;
    }
    ModeFlags mode;
    if (!ParseOpenMode(openMode, mode)) return E_INVALID_ARG;
    std::string hostPath;
    result r = Internal::MapVirtualPath(filePath, mode.write, hostPath);
    if (IsFailed(r)) return r;
    // "r" and "r+" cannot create the file, so no folders are made for them even when asked.
    if (createParentDirectories && mode.creates) {
        r = Internal::CreateParentFolders(hostPath);
        if (IsFailed(r)) return r;
    }
    int fd = ::open(hostPath.c_str(), mode.flags | O_CLOEXEC, Internal::kOwnerOnlyFile);
    if (fd < 0) return ResultFromErrno(errno);
    struct stat st {};
    // Opening a folder read-only succeeds on the host, so it has to be caught after the open.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return E_INVALID_ARG;
    }
    fd_ = fd;
    canRead_ = mode.read;
    canWrite_ = mode.write;
    name_ = filePath;
    return E_SUCCESS;
}

result File::CheckOpen() const { return fd_ >= 0 ? E_SUCCESS : E_INVALID_STATE; }

// Brings the descriptor back to the caller's position. If a line read fetched 8192 bytes and the
// caller took 20, 8172 are unread and the descriptor moves back by that many. Must run before
// anything that depends on the descriptor's offset.
result File::DropReadAhead() const {
    std::size_t unread = readAhead_.size() - readAheadPos_;
    readAhead_.clear();
    readAheadPos_ = 0;
    if (unread > 0 && ::lseek(fd_, -static_cast<off_t>(unread), SEEK_CUR) < 0) return ResultFromErrno(errno);
    return E_SUCCESS;
}

result File::FillReadAhead() {
    // Bytes already handed out are discarded, and an unfinished line moves to the front so that
    // the next chunk continues it.
    readAhead_.erase(0, readAheadPos_);
    readAheadPos_ = 0;
    char chunk[kReadChunk];
    while (true) {
        ssize_t n = ::read(fd_, chunk, sizeof(chunk));
        if (n < 0) {
            if (errno == EINTR) continue;
            return ResultFromErrno(errno);
        }
        if (n == 0) return E_END_OF_FILE;
        readAhead_.append(chunk, static_cast<std::size_t>(n));
        return E_SUCCESS;
    }
}

// Returns the number of bytes read, which is less than asked at the end of the file. Zero is
// ambiguous, so the last result tells end of file, an error and a zero length apart.
int File::Read(void* buffer, int length) {
    result r = CheckOpen();
    if (IsFailed(r) || !canRead_ || buffer == nullptr || length < 0) {
        SetLastResult(IsFailed(r) ? r : (!canRead_ ? E_ILLEGAL_ACCESS : E_INVALID_ARG));
        return 0;
    }
    char* out = static_cast<char*>(buffer);
    std::size_t wanted = static_cast<std::size_t>(length);
    std::size_t done = 0;
    std::size_t buffered = readAhead_.size() - readAheadPos_;
    // Bytes left over from a line read come first, as the descriptor is already past them.
    if (buffered > 0) {
        done = buffered < wanted ? buffered : wanted;
        readAhead_.copy(out, done, readAheadPos_);
        readAheadPos_ += done;
    }
    while (done < wanted) {
        ssize_t n = ::read(fd_, out + done, wanted - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Bytes already copied out are not lost to a later error: they are returned as a
            // success, and an error that persists shows on the next call.
            if (done > 0) break;
            SetLastResult(ResultFromErrno(errno));
            return 0;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    SetLastResult(done == 0 && wanted > 0 ? E_END_OF_FILE : E_SUCCESS);
    return static_cast<int>(done);
}

result File::Read(Base::ByteBuffer& buffer) {
    int room = buffer.GetRemaining();
    // A full buffer is not an error on an open file; nothing is read.
    if (room <= 0) return CheckOpen();
    std::string bytes(static_cast<std::size_t>(room), '\0');
    int count = Read(bytes.data(), room);
    if (count == 0) return GetLastResult();
    return buffer.SetArray(reinterpret_cast<const byte*>(bytes.data()), 0, count);
}

// Reads one line and keeps its newline. The last line may lack one and is still returned; only the
// call after it gives E_END_OF_FILE.
result File::Read(String& buffer) {
    result r = CheckOpen();
    if (IsFailed(r)) return r;
    if (!canRead_) return E_ILLEGAL_ACCESS;
    while (true) {
        std::size_t newline = readAhead_.find('\n', readAheadPos_);
        if (newline != std::string::npos) {
            // The length counts the newline: with the position at 5 and the newline at 9, five
            // bytes are taken and the position becomes 10.
            buffer = String::FromUtf8(readAhead_.substr(readAheadPos_, newline + 1 - readAheadPos_));
            readAheadPos_ = newline + 1;
            return E_SUCCESS;
        }
        r = FillReadAhead();
        if (r == E_END_OF_FILE) {
            // Nothing pending means a true end of file; otherwise the rest is the unterminated
            // last line.
            if (readAheadPos_ == readAhead_.size()) return E_END_OF_FILE;
            buffer = String::FromUtf8(readAhead_.substr(readAheadPos_));
            readAheadPos_ = readAhead_.size();
            return E_SUCCESS;
        }
        if (IsFailed(r)) return r;
    }
}

result File::Write(const void* buffer, int length) {
    result r = CheckOpen();
    if (IsFailed(r)) return r;
    if (!canWrite_) return E_ILLEGAL_ACCESS;
    if (length < 0 || (buffer == nullptr && length > 0)) return E_INVALID_ARG;
    // Without this the bytes would land after the read-ahead instead of where the caller stopped
    // reading.
    r = DropReadAhead();
    if (IsFailed(r)) return r;
    return WriteAll(fd_, static_cast<const char*>(buffer), static_cast<std::size_t>(length));
}

result File::Write(const Base::ByteBuffer& buffer) {
    const byte* bytes = buffer.GetPointer();
    int remaining = buffer.GetRemaining();
    if (bytes == nullptr || remaining <= 0) return CheckOpen();
    return Write(bytes + buffer.GetPosition(), remaining);
}

result File::Write(const String& buffer) {
    std::string text = buffer.ToUtf8();
    return Write(text.data(), static_cast<int>(text.size()));
}

result File::Seek(FileSeekPosition position, long offset) {
    result r = CheckOpen();
    if (IsFailed(r)) return r;
    int whence = SEEK_SET;
    switch (position) {
    case FILESEEKPOSITION_BEGIN: whence = SEEK_SET; break;
    case FILESEEKPOSITION_CURRENT: whence = SEEK_CUR; break;
    case FILESEEKPOSITION_END: whence = SEEK_END; break;
    default: return E_INVALID_ARG;
    }
    // An offset from the current position counts from the descriptor, so it must first match the
    // caller's position. A bad position value has been refused by now, leaving the read-ahead
    // intact.
    r = DropReadAhead();
    if (IsFailed(r)) return r;
    if (::lseek(fd_, static_cast<off_t>(offset), whence) < 0) return ResultFromErrno(errno);
    return E_SUCCESS;
}

long File::Tell() const {
    result r = CheckOpen();
    if (IsFailed(r)) {
        SetLastResult(r);
        return -1;
    }
    off_t at = ::lseek(fd_, 0, SEEK_CUR);
    if (at < 0) {
        SetLastResult(ResultFromErrno(errno));
        return -1;
    }
    SetLastResult(E_SUCCESS);
    // With the descriptor at 8192 and 8172 bytes unread, the caller is at 20.
    return static_cast<long>(at) - static_cast<long>(readAhead_.size() - readAheadPos_);
}

result File::Truncate(long length) {
    result r = CheckOpen();
    if (IsFailed(r)) return r;
    if (!canWrite_) return E_ILLEGAL_ACCESS;
    if (length < 0) return E_INVALID_ARG;
    // Keeps later reads from returning buffered bytes that the truncation cuts off. The position
    // itself does not move, even if it now lies past the end.
    r = DropReadAhead();
    if (IsFailed(r)) return r;
    if (::ftruncate(fd_, static_cast<off_t>(length)) != 0) return ResultFromErrno(errno);
    return E_SUCCESS;
}

// Write passes its bytes straight to the descriptor, so this class holds none to send; the call
// only checks that the descriptor still answers.
result File::Flush() {
    result r = CheckOpen();
    if (IsFailed(r)) return r;
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return ResultFromErrno(errno);
    return E_SUCCESS;
}

String File::GetName() const { return name_; }

result File::Remove(const String& filePath) {
    std::string hostPath;
    result r = Internal::MapVirtualPath(filePath, true, hostPath);
    if (IsFailed(r)) return r;
    if (::unlink(hostPath.c_str()) != 0) return ResultFromErrno(errno);
    return E_SUCCESS;
}

result File::Move(const String& oldFilePath, const String& newFilePath) {
    std::string from;
    std::string to;
    result r = Internal::MapVirtualPath(oldFilePath, true, from);
    if (IsFailed(r)) return r;
    r = Internal::MapVirtualPath(newFilePath, true, to);
    if (IsFailed(r)) return r;
    struct stat st {};
    if (::lstat(from.c_str(), &st) != 0) return ResultFromErrno(errno);
    // rename would overwrite an existing file without notice, so a taken name is refused first.
    if (::lstat(to.c_str(), &st) == 0) return E_FILE_ALREADY_EXIST;
    if (::rename(from.c_str(), to.c_str()) != 0) return errno == EXDEV ? E_INVALID_OPERATION : ResultFromErrno(errno);
    return E_SUCCESS;
}

// Puts the file at newFilePath in the place of filePath, which need not exist. The first path is
// gone afterwards.
result File::Replace(const String& newFilePath, const String& filePath) {
    std::string from;
    std::string to;
    result r = Internal::MapVirtualPath(newFilePath, true, from);
    if (IsFailed(r)) return r;
    r = Internal::MapVirtualPath(filePath, true, to);
    if (IsFailed(r)) return r;
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return E_INVALID_ARG;
    // O_NOFOLLOW makes a link fail with ELOOP, so the mode change and sync below act on the very
    // file that is renamed.
    int fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return errno == ELOOP ? E_INVALID_ARG : ResultFromErrno(errno);
    // The first error is kept in a variable because close may change errno, and each later step is
    // skipped once it is set.
    int error = 0;
    if (::fstat(fd, &st) != 0) error = errno;
    else if (!S_ISREG(st.st_mode)) error = EISDIR;
    if (error == 0 && ::fchmod(fd, Internal::kOwnerOnlyFile) != 0) error = errno;
    // The content must reach the storage before the rename; otherwise a power cut could leave the
    // new name on incomplete data.
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    ::close(fd);
    if (error == 0 && ::rename(from.c_str(), to.c_str()) != 0) error = errno;
    if (error == EXDEV) return E_INVALID_OPERATION;
    if (error != 0) return ResultFromErrno(error);
    // The rename itself lasts a power cut once the folder is on the storage.
    Internal::SyncFolderOf(to);
    return E_SUCCESS;
}

// Writes the copy to a temporary file and renames it over the target at the end, so an existing
// target keeps its old content if the copy fails.
result File::Copy(const String& srcFilePath, const String& destFilePath, bool failIfExist) {
    std::string from;
    std::string to;
    result r = Internal::MapVirtualPath(srcFilePath, false, from);
    if (IsFailed(r)) return r;
    r = Internal::MapVirtualPath(destFilePath, true, to);
    if (IsFailed(r)) return r;
    struct stat st {};
    if (::stat(to.c_str(), &st) == 0) {
        if (failIfExist) return E_FILE_ALREADY_EXIST;
        if (S_ISDIR(st.st_mode)) return E_INVALID_ARG;
    }
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return ResultFromErrno(errno);
    if (::fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(in);
        return E_INVALID_ARG;
    }
    Internal::RemoveStaleAsides(to, Internal::kAsideSuffix);
    std::string temporary;
    int out = Internal::CreateAside(to, Internal::kAsideSuffix, temporary);
    if (out < 0) {
        // Saved before close, which could overwrite it.
        int saved = errno;
        ::close(in);
        return ResultFromErrno(saved);
    }
    char chunk[64 * 1024];
    r = E_SUCCESS;
    while (!IsFailed(r)) {
        ssize_t n = ::read(in, chunk, sizeof(chunk));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) r = ResultFromErrno(errno);
        // Ends the loop both at the end of the source and on a read error; r tells them apart
        // below.
        if (n <= 0) break;
        r = WriteAll(out, chunk, static_cast<std::size_t>(n));
    }
    ::close(in);
    if (!IsFailed(r) && ::fchmod(out, Internal::kOwnerOnlyFile) != 0) r = ResultFromErrno(errno);
    if (!IsFailed(r) && ::fsync(out) != 0) r = ResultFromErrno(errno);
    // Renamed while still locked (see CreateAside).
    if (!IsFailed(r) && ::rename(temporary.c_str(), to.c_str()) != 0) r = ResultFromErrno(errno);
    // Reached by a failure at any step since the temporary file was made, including the rename, so
    // no partial copy is left under its name.
    if (IsFailed(r)) ::unlink(temporary.c_str());
    ::close(out);
    return r;
}

// True for folders as well as files. A missing path gives false with E_SUCCESS, while false with a
// failed last result means the question could not be answered, for example for lack of access.
bool File::IsFileExist(const String& filePath) {
    std::string hostPath;
    result r = Internal::MapVirtualPath(filePath, false, hostPath);
    if (IsFailed(r)) {
        SetLastResult(r);
        return false;
    }
    struct stat st {};
    if (::stat(hostPath.c_str(), &st) == 0) {
        SetLastResult(E_SUCCESS);
        return true;
    }
    SetLastResult(errno == ENOENT || errno == ENOTDIR ? E_SUCCESS : ResultFromErrno(errno));
    return false;
}

result File::GetAttributes(const String& filePath, FileAttributes& attribute) {
    std::string hostPath;
    result r = Internal::MapVirtualPath(filePath, false, hostPath);
    if (IsFailed(r)) return r;
    Internal::HostStat info;
    r = Internal::StatHostPath(hostPath, FileNamePart(filePath), info);
    if (IsFailed(r)) return r;
    attribute = info.ToAttributes();
    return E_SUCCESS;
}

String File::GetFileName(const String& filePath) { return FileNamePart(filePath); }

// Looks only in the file name, so a dot in a folder name does not count. "a.tar.gz" gives "gz",
// ".profile" gives "profile", and a name without a dot gives an empty string.
String File::GetFileExtension(const String& filePath) {
    String name = FileNamePart(filePath);
    int dot = -1;
    if (name.IsEmpty() || IsFailed(name.LastIndexOf(u'.', name.GetLength() - 1, dot)) || dot < 0) return String();
    String extension;
    name.SubString(dot + 1, extension);
    return extension;
}

}}  // namespace Qel::Io
