#pragma once
// What File::GetAttributes reports about a file or folder: its size, its
// date-times (created and last modified, UTC) and its flags. On this host a
// name starting with "." is hidden, a file without its owner's write
// permission is read-only, and there are no system files; a normal file is
// a file with none of those flags. A plain value, copied freely.

#include "Qel/Base/DateTime.h"
#include "Qel/Base/Object.h"

namespace Qel { namespace Io {

class FileAttributes : public Base::Object {
public:
    FileAttributes() = default;
    FileAttributes(long long fileSize, const Base::DateTime& created, const Base::DateTime& modified,
                   bool directory, bool hidden, bool readOnly)
        : fileSize_(fileSize), created_(created), modified_(modified), directory_(directory), hidden_(hidden),
          readOnly_(readOnly) {}
    FileAttributes(const FileAttributes&) = default;
    FileAttributes& operator=(const FileAttributes&) = default;

    long long GetFileSize() const { return fileSize_; }   // 0 for a folder
    Base::DateTime GetDateTime() const { return created_; }
    Base::DateTime GetLastModifiedTime() const { return modified_; }
    bool IsDirectory() const { return directory_; }
    bool IsHidden() const { return hidden_; }
    bool IsReadOnly() const { return readOnly_; }
    bool IsSystemFile() const { return false; }
    bool IsNomalFile() const { return !directory_ && !hidden_ && !readOnly_; }

private:
    long long fileSize_ = 0;
    Base::DateTime created_;
    Base::DateTime modified_;
    bool directory_ = false;
    bool hidden_ = false;
    bool readOnly_ = false;
};

}}  // namespace Qel::Io
