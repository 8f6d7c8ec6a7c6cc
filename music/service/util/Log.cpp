/*
 * Turns a log call into one or two platform log entries, or into nothing when the current level
 * leaves out its type. __LogFunc tests the type against the mask from __GetLogType, formats the
 * label and the message into fixed stack buffers and hands the finished entry to __App_info. The
 * level and the layout switch are plain globals read during each call, so a change takes effect
 * with the next entry.
 */
#include "util/Log.h"

#include <cstdarg>
#include <cstdio>

#include "Qel/Base/Format.h"
#include "Qel/Base/Log.h"

int g_iSystemDebugLevel = 7;
bool g_bShowDetailLogInfo = false;

namespace {

constexpr int kHeadSize = 128;
constexpr int kMessageSize = 256;
constexpr int kEntrySize = 512;

// Formats into a fixed buffer, cutting what does not fit.
void FormatInto(char* buffer, int size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    if (Qel::Base::FormatV(buffer, size, format, args) < 0) buffer[0] = '\0';
    va_end(args);
}

}  // namespace

// Level 1 gives 1 | 4 = 5, so errors and information pass while debug lines do not. The levels are
// no rising scale: 2 enables more types than 3. A level outside 1 to 7, -1 included, gives 0, and
// __LogFunc then writes nothing.
int __GetLogType(int level) {
    switch (level) {
    case 1: return LOG_TYPE_ERROR | LOG_TYPE_INFO;
    case 2: return LOG_TYPE_ERROR | LOG_TYPE_INFO | LOG_TYPE_DETAIL;
    case 3: return LOG_TYPE_ERROR;
    case 4: return LOG_TYPE_DEBUG;
    case 5: return LOG_TYPE_INFO;
    case 6: return LOG_TYPE_DETAIL;
    case 7: return LOG_TYPE_ERROR | LOG_TYPE_DEBUG | LOG_TYPE_INFO | LOG_TYPE_DETAIL;
    default: return 0;
    }
}

// Expects one single type; a combined mask such as 5 gives "Unknown".
const char* __GetLogTypeString(int type) {
    switch (type) {
    case LOG_TYPE_ERROR: return "Error";
    case LOG_TYPE_DEBUG: return "Debug";
    case LOG_TYPE_INFO: return "Info";
    case LOG_TYPE_DETAIL: return "Detail";
    default: return "Unknown";
    }
}

void SetShowLogDetailInfo(bool on) { g_bShowDetailLogInfo = on; }

void __LogFunc(LogType type, const char* className, const char* fileName, const char* functionName, int line,
               const char* format, ...) {
    if (g_iSystemDebugLevel == 0) return;
    if ((__GetLogType(g_iSystemDebugLevel) & type) == 0) return;

    char head[kHeadSize];
    FormatInto(head, kHeadSize, "%s::%s", className, functionName);

    char message[kMessageSize];
    va_list args;
    va_start(args, format);
    if (Qel::Base::FormatV(message, kMessageSize, format, args) < 0) message[0] = '\0';
    va_end(args);

    const char* word = __GetLogTypeString(type);
    // Large enough for a full message of 255 characters and its prefix, so only a long file or
    // function name can be cut here.
    char entry[kEntrySize];
    if (g_bShowDetailLogInfo) {
        FormatInto(entry, kEntrySize, "##### [%s] File: %s,  %s::%s (%d line)", word, fileName, className,
                   functionName, line);
        __App_info(head, line, "%s", entry);
        FormatInto(entry, kEntrySize, "##### Log: %s", message);
        __App_info(head, line, "%s", entry);
        return;
    }
    FormatInto(entry, kEntrySize, "##### [%s] %s", word, message);
    // The entry is an argument, never a format: a "%" in it stays as written.
    __App_info(head, line, "%s", entry);
}
