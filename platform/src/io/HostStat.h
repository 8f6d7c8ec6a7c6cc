#pragma once
// What FileAttributes and DirEntry report about one host path: size, times
// (UTC, as platform date-times), and the flags. A name starting with "."
// (other than "." and "..") is hidden; a file without its owner's write
// permission is read-only. Nothing on this host is a system file.

#include <string>

#include "Qel/Base/DateTime.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Io/FileAttributes.h"

namespace Qel { namespace Io { namespace Internal {

struct HostStat {
    long long size = 0;
    Base::DateTime created;    // birth time where the host keeps one, else the last change
    Base::DateTime modified;
    bool directory = false;
    bool hidden = false;
    bool readOnly = false;

    FileAttributes ToAttributes() const { return FileAttributes(size, created, modified, directory, hidden, readOnly); }
};

result StatHostPath(const std::string& hostPath, const Base::String& name, HostStat& info);

}}}  // namespace Qel::Io::Internal
