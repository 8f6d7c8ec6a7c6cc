#pragma once
// A full disk as the process meets it: while the object lives every write
// beyond `bytes` into a file fails (EFBIG, SIGXFSZ ignored), threads of the
// process included; the limit before is put back when it goes.
//
//   {
//       qeltest::FileSizeLimit full(200);   // or 0: nothing can be written
//       ... the code under test writes and fails ...
//   }

#include <sys/resource.h>

#include <csignal>

namespace qeltest {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = SIG_DFL;
};

}  // namespace qeltest
