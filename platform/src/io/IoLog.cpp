/*
 * Formats a printf-style message into a fixed buffer, cutting it at 1023 bytes, and hands it to
 * the platform log.
 */
#include "io/IoLog.h"

#include <cstdarg>
#include <cstdio>

#include "Qel/Base/Log.h"

namespace Qel { namespace Io { namespace Internal {

void LogIo(const char* function, int line, const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    // Passed through "%s" so that a percent sign in the text is not read as a format.
    __App_info(function, line, "%s", text);
}

}}}  // namespace Qel::Io::Internal
