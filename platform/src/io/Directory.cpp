/*
 * Opens, lists, creates, removes and renames folders named by platform paths. Each path is first
 * turned into a host path by MapVirtualPath, which is told whether the folder is to be changed or
 * only read, and host errors are translated into platform results. Listing needs a successful
 * Construct first, while the other operations take their paths directly.
 */
#include "Qel/Io/Directory.h"

#include <cerrno>
#include <dirent.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "Qel/Io/DirEnumerator.h"
#include "io/HostFile.h"
#include "io/HostStat.h"

namespace Qel { namespace Io {

using Base::String;
using Internal::ResultFromErrno;

namespace {

// Shared by Rename and Move, which behave the same. It works only within one file system and never
// replaces an existing target.
result RenameFolder(const String& from, const String& to) {
    std::string hostFrom;
    std::string hostTo;
    result r = Internal::MapVirtualPath(from, true, hostFrom);
    if (IsFailed(r)) return r;
    if (Internal::IsVirtualRootFolder(hostFrom)) return E_ILLEGAL_ACCESS;
    r = Internal::MapVirtualPath(to, true, hostTo);
    if (IsFailed(r)) return r;
    struct stat st {};
    // lstat does not follow links, so a link to a folder is refused here rather than renamed.
    if (::lstat(hostFrom.c_str(), &st) != 0) return ResultFromErrno(errno);
    if (!S_ISDIR(st.st_mode)) return E_FILE_NOT_FOUND;
    // rename would silently replace an empty folder, so any existing name is refused first, even a
    // link that points nowhere.
    if (::lstat(hostTo.c_str(), &st) == 0) return E_FILE_ALREADY_EXIST;
    if (::rename(hostFrom.c_str(), hostTo.c_str()) != 0) {
        // EXDEV means the two paths lie on different file systems. EINVAL comes from moving a
        // folder into itself, such as /a to /a/b.
        return errno == EXDEV ? E_INVALID_OPERATION : errno == EINVAL ? E_INVALID_ARG : ResultFromErrno(errno);
    }
    return E_SUCCESS;
}

}  // namespace

Directory::Directory() = default;

Directory::~Directory() = default;

result Directory::Construct(const String& dirPath) {
    std::string hostPath;
    result r = Internal::MapVirtualPath(dirPath, false, hostPath);
    if (IsFailed(r)) return r;
    struct stat st {};
    if (::stat(hostPath.c_str(), &st) != 0) return ResultFromErrno(errno);
    if (!S_ISDIR(st.st_mode)) return E_FILE_NOT_FOUND;
    // Stored only after the checks pass, so a failed call leaves an earlier folder in use.
    hostPath_ = hostPath;
    constructed_ = true;
    return E_SUCCESS;
}

// Returns a new enumerator that the caller must delete, or null with the reason in the last
// result. The entries are a snapshot: later changes in the folder do not show in it.
DirEnumerator* Directory::ReadN() {
    if (!constructed_) {
        SetLastResult(E_INVALID_STATE);
        return nullptr;
    }
    DIR* folder = ::opendir(hostPath_.c_str());
    if (folder == nullptr) {
        SetLastResult(ResultFromErrno(errno));
        return nullptr;
    }
    std::vector<DirEntry> entries;
    // The two dot entries are put in by hand and skipped in the loop below, so they come first
    // whatever order the host lists them in.
    std::vector<std::string> names = {".", ".."};
    errno = 0;
    while (dirent* item = ::readdir(folder)) {
        std::string name = item->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(folder);
    for (const std::string& name : names) {
        String platformName = String::FromUtf8(name);
        Internal::HostStat info;
        // An entry that vanished since the listing is left out.
        if (IsFailed(Internal::StatHostPath(hostPath_ + "/" + name, platformName, info))) continue;
        entries.emplace_back(platformName, info.ToAttributes());
    }
    SetLastResult(E_SUCCESS);
    return new DirEnumerator(std::move(entries));
}

result Directory::Create(const String& dirPath, bool createParentDirectories) {
    std::string hostPath;
    result r = Internal::MapVirtualPath(dirPath, true, hostPath);
    if (IsFailed(r)) return r;
    if (createParentDirectories) {
        r = Internal::CreateParentFolders(hostPath);
        if (IsFailed(r)) return r;
    }
    // Only the parents may already exist; mkdir fails with EEXIST if the folder itself does.
    if (::mkdir(hostPath.c_str(), Internal::kOwnerOnlyFolder) != 0) return ResultFromErrno(errno);
    return E_SUCCESS;
}

result Directory::Remove(const String& dirPath, bool recursive) {
    std::string hostPath;
    result r = Internal::MapVirtualPath(dirPath, true, hostPath);
    if (IsFailed(r)) return r;
    if (Internal::IsVirtualRootFolder(hostPath)) return E_ILLEGAL_ACCESS;
    struct stat st {};
    // A link to a folder counts as no folder here, so neither branch below is reached through one.
    if (::lstat(hostPath.c_str(), &st) != 0) return ResultFromErrno(errno);
    if (!S_ISDIR(st.st_mode)) return E_FILE_NOT_FOUND;
    if (!recursive) {
        if (::rmdir(hostPath.c_str()) == 0) return E_SUCCESS;
        // POSIX lets rmdir report a folder that still has entries with either code.
        return errno == ENOTEMPTY || errno == EEXIST ? E_INVALID_OPERATION : ResultFromErrno(errno);
    }
    std::error_code error;
    // The error_code overload reports failure without throwing. Entries deleted before the failure
    // stay deleted.
    std::filesystem::remove_all(hostPath, error);   // links are removed, not followed
    if (error) return ResultFromErrno(error.value());
    return E_SUCCESS;
}

result Directory::Rename(const String& orgDirPath, const String& newDirPath) {
    return RenameFolder(orgDirPath, newDirPath);
}

result Directory::Move(const String& orgDirPath, const String& newDirPath) {
    return RenameFolder(orgDirPath, newDirPath);
}

}}  // namespace Qel::Io
