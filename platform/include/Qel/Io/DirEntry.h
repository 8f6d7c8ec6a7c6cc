#pragma once
// One entry of a folder listing (Directory::ReadN): its name plus what
// FileAttributes reports about it (size, created date-time, flags). "." and
// ".." are listed as folders. A plain value, copied freely.

#include "Qel/Base/String.h"
#include "Qel/Io/FileAttributes.h"

namespace Qel { namespace Io {

class DirEntry : public FileAttributes {
public:
    DirEntry() = default;
    DirEntry(const Base::String& name, const FileAttributes& attributes) : FileAttributes(attributes), name_(name) {}
    DirEntry(const DirEntry&) = default;
    DirEntry& operator=(const DirEntry&) = default;

    Base::String GetName() const { return name_; }

private:
    Base::String name_;
};

}}  // namespace Qel::Io
