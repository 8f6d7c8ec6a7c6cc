#pragma once
// The platform log. Each entry is one line "function(line) text", written
// to stderr and appended to the application's log file
// <host root>/Log/<app id>.log (no file while no host root is set). The
// format follows String::Format: %s is 8-bit UTF-8 text, %S and %ls 16-bit
// strings. Entries are cut at 4096 characters. Callable from any thread;
// lines never interleave.
//
// The file is owner-only and rotates at 1 MiB: the full file becomes
// "<app id>.log.1" (replacing the earlier one) and a new one starts. A write
// the system refuses never ends or blocks the caller: past a file-size
// limit (with SIGXFSZ ignored, as the launcher has it) the file rotates
// early; on a full disk the entry is dropped from the file.
//
// AppLog, AppLogDebug and AppLogException pass the calling function and
// line; the entry names the function by its qualified name alone (no return
// type, no parameters); debug and exception lines carry "[DEBUG]" and
// "[EXCEPTION]" after the line number.

#include <string>

void __App_info(const char* function, int line, const char* format, ...);
void __App_debug(const char* function, int line, const char* format, ...);
void __App_exception(const char* function, int line, const char* format, ...);

#define AppLog(...) __App_info(__PRETTY_FUNCTION__, __LINE__, __VA_ARGS__)
#define AppLogDebug(...) __App_debug(__PRETTY_FUNCTION__, __LINE__, __VA_ARGS__)
#define AppLogException(...) __App_exception(__PRETTY_FUNCTION__, __LINE__, __VA_ARGS__)

namespace Qel { namespace Base {

// The host file the log currently appends to (empty without a host root).
std::string GetLogFilePath();

// One entry written as it stands, without the function and line (for a
// component that lays out its own lines); cut at its first line break.
void AppLogLine(const std::string& line);

}}  // namespace Qel::Base
