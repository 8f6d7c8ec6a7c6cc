#pragma once
// Diagnostic lines of the file, registry and database layer. They go to the
// host's standard error with a "[Qel::Io]" tag, one line each, so a refused
// path or a failed open is visible next to the application's own log. Never
// pass secrets (keys, values of encrypted stores) to this function.

namespace Qel { namespace Io { namespace Internal {

void LogIo(const char* format, ...) __attribute__((format(printf, 1, 2)));

}}}  // namespace Qel::Io::Internal
