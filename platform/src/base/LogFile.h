#pragma once
// Internal: the application's log file, "<root>/Log/<app id>.log". It is
// owner-only and rotates: an entry that would take the file past its size
// limit first moves it to "<name>.log.1" (replacing the earlier one) and
// starts a new file. A write the system refuses never stops the caller: a
// file-size limit of the process (EFBIG, with SIGXFSZ ignored) rotates
// early, anything else (a full disk) drops the entry; no half entry stays
// in the file. Not thread-safe: the log calls it under its own lock.

#include <string>
#include <sys/types.h>

namespace Qel { namespace Base { namespace Internal {

class LogFile {
public:
    // The size a file may reach before it rotates.
    static constexpr off_t kLimit = 1 << 20;

    LogFile() = default;
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Appends one entry to the file at path (reopened when the path changes;
    // an empty path writes nothing).
    void Append(const std::string& path, const std::string& entry);

private:
    bool Open();
    void Close();
    void Rotate();
    // One write of the whole entry; false (and the file as before) if not.
    bool WriteWhole(const std::string& entry, int& error);

    std::string path_;
    int fd_ = -1;
    off_t size_ = 0;
};

}}}  // namespace Qel::Base::Internal
