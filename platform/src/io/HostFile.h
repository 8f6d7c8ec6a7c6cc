#pragma once
// Host file helpers shared by File, Directory, Registry and AppRegistry:
// the one errno-to-result table of the I/O layer, whole-file reads, and the
// write-to-a-temporary-then-rename replacement that keeps the old file whole
// when a write fails half way (disk full, quota).

#include <string>
#include <sys/types.h>

#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Io { namespace Internal {

// What the platform creates under a host root is its owner's alone,
// whatever the process's umask: the root is the application's sandbox.
constexpr mode_t kOwnerOnlyFile = 0600;
constexpr mode_t kOwnerOnlyFolder = 0700;

// ENOENT/ENOTDIR -> E_FILE_NOT_FOUND, EEXIST -> E_FILE_ALREADY_EXIST,
// EACCES/EPERM/EROFS -> E_ILLEGAL_ACCESS, EMFILE/ENFILE -> E_MAX_EXCEEDED,
// ENOSPC/EDQUOT -> E_STORAGE_FULL, ENOMEM -> E_OUT_OF_MEMORY, others E_IO.
result ResultFromErrno(int error);

// Maps a virtual path; forWriting refuses "/Res".
result MapVirtualPath(const Base::String& path, bool forWriting, std::string& hostPath);

// True for the host folders of the virtual roots themselves ("/Home",
// "/Home/Share", "/Media", ...), which may not be removed or renamed.
bool IsVirtualRootFolder(const std::string& hostPath);

result ReadWholeFile(const std::string& hostPath, std::string& content);

// Files written aside: "<hostPath><suffix>XXXXXX" beside the file, made
// owner-only and held under an exclusive lock (flock) by its writer until
// it is renamed (or linked) into place and closed. A writer killed half way
// leaves its aside behind, unlocked: RemoveStaleAsides removes such asides
// of hostPath (an aside still locked is being written and stays); it runs
// the first time in a process that the file is opened or replaced (a
// writer of this process removes its own aside when a write fails, and a
// kill ends the process), or every time with `always`. CreateAside returns
// the open, locked descriptor (-1 with errno set).
int CreateAside(const std::string& hostPath, const char* suffix, std::string& asidePath);
void RemoveStaleAsides(const std::string& hostPath, const char* suffix, bool always = false);
// The same for every aside with that suffix in a folder of records (files
// made under new names, whose asides no later write of the same name
// would find).
void RemoveStaleAsidesIn(const std::string& folder, const char* suffix);
constexpr const char* kAsideSuffix = ".tmp";

// Replaces hostPath with content atomically (temporary file in the same
// folder, fsync, rename; stale asides of it removed first); the file is
// owner-only afterwards. The folder
// must exist. Without sync the content is not forced to the storage before
// the rename: only for a content whose loss at a power cut loses nothing
// (a file made empty, read after such a cut as no file or an empty one).
// A failure leaves errno at what it met (ENOSPC, EFBIG, ...).
result ReplaceFileContent(const std::string& hostPath, const std::string& content, bool sync = true);

// Syncs the folder holding hostPath, so that a rename or link into it
// lasts a power cut (best effort: a folder that cannot be opened is left).
void SyncFolderOf(const std::string& hostPath);

// Appends text to hostPath in one write, creating the file owner-only.
result AppendToFile(const std::string& hostPath, const std::string& text);

// Creates the missing folders above hostPath (not hostPath itself),
// owner-only.
result CreateParentFolders(const std::string& hostPath);

}}}  // namespace Qel::Io::Internal
