#include "io/IoLog.h"

#include <cstdarg>
#include <cstdio>

namespace Qel { namespace Io { namespace Internal {

void LogIo(const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    std::fprintf(stderr, "[Qel::Io] %s\n", line);
}

}}}  // namespace Qel::Io::Internal
