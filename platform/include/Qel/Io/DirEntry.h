#pragma once
// One entry of a folder listing (Directory::ReadN): its name, size,
// date-time (created, UTC) and flags, with the meanings of FileAttributes.
// "." and ".." are listed as folders. A plain value, copied freely.

#include "Qel/Base/DateTime.h"
#include "Qel/Base/Object.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Io {

class DirEntry : public Base::Object {
public:
    DirEntry() = default;
    DirEntry(const Base::String& name, long long fileSize, const Base::DateTime& dateTime, bool directory,
             bool hidden, bool readOnly)
        : name_(name), fileSize_(fileSize), dateTime_(dateTime), directory_(directory), hidden_(hidden),
          readOnly_(readOnly) {}
    DirEntry(const DirEntry&) = default;
    DirEntry& operator=(const DirEntry&) = default;

    Base::String GetName() const { return name_; }
    long long GetFileSize() const { return fileSize_; }
    Base::DateTime GetDateTime() const { return dateTime_; }
    bool IsDirectory() const { return directory_; }
    bool IsHidden() const { return hidden_; }
    bool IsReadOnly() const { return readOnly_; }
    bool IsSystemFile() const { return false; }
    bool IsNomalFile() const { return !directory_ && !hidden_ && !readOnly_; }

private:
    Base::String name_;
    long long fileSize_ = 0;
    Base::DateTime dateTime_;
    bool directory_ = false;
    bool hidden_ = false;
    bool readOnly_ = false;
};

}}  // namespace Qel::Io
