/*
 * Asks the host for one path's metadata with statx and turns it into a HostStat. Times are shifted
 * from the Unix epoch to the platform's, counted in milliseconds from year 1, and the hidden flag
 * comes from the name the caller passes, not from hostPath.
 */
#include "io/HostStat.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

#include "io/HostFile.h"

namespace Qel { namespace Io { namespace Internal {

namespace {

// Milliseconds from 0001-01-01 to 1970-01-01.
constexpr long long kUnixEpochOffsetMs = 62135596800000LL;

// Parts of a millisecond are dropped: 1 s and 500000000 ns give 62135596800000 + 1000 + 500 =
// 62135596801500.
Base::DateTime FromUnix(long long seconds, long long nanoseconds) {
    Base::DateTime value;
    value.SetValue(Base::TimeSpan(kUnixEpochOffsetMs + seconds * 1000 + nanoseconds / 1000000));
    return value;
}

bool IsHiddenName(const Base::String& name) {
    if (name.IsEmpty() || name[0] != u'.') return false;
    return !(name == Base::String(".") || name == Base::String(".."));
}

}  // namespace

// Symbolic links are followed, so the target is described. info is assigned only on success.
result StatHostPath(const std::string& hostPath, const Base::String& name, HostStat& info) {
    struct statx sx {};
    if (::statx(AT_FDCWD, hostPath.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) {
        return ResultFromErrno(errno);
    }
    HostStat out;
    out.directory = S_ISDIR(sx.stx_mode);
    out.size = out.directory ? 0 : static_cast<long long>(sx.stx_size);
    out.modified = FromUnix(sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec);
    // Not every file system records a birth time; the returned mask tells whether the field was
    // filled.
    if ((sx.stx_mask & STATX_BTIME) != 0) {
        out.created = FromUnix(sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec);
    } else {
        out.created = FromUnix(sx.stx_ctime.tv_sec, sx.stx_ctime.tv_nsec);
    }
    out.hidden = IsHiddenName(name);
    out.readOnly = (sx.stx_mode & S_IWUSR) == 0;
    info = out;
    return E_SUCCESS;
}

}}}  // namespace Qel::Io::Internal
