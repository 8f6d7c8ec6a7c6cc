#pragma once
// Diagnostic lines of the file, registry and database layer, written to the
// platform log under the label "Qel::Io", one line each, so a refused path
// or a failed open shows next to the application's own entries. Never pass
// secrets (keys, values of encrypted stores) to this function.

namespace Qel { namespace Io { namespace Internal {

void LogIo(const char* function, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));

}}}  // namespace Qel::Io::Internal

// Logs with the calling function and line, as the platform log records them.
#define QEL_IO_LOG(...) ::Qel::Io::Internal::LogIo(__func__, __LINE__, __VA_ARGS__)
