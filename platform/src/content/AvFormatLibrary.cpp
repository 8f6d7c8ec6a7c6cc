/*
 * Loads libavformat at run time and hands out its entry points as one table. Get runs Load once
 * per process; a failure is remembered as null and not tried again.
 */
#include "content/AvFormatLibrary.h"

#include <dlfcn.h>

#include <mutex>

extern "C" {
#include <libavutil/log.h>
}

namespace Qel { namespace Content { namespace Internal {

namespace {

// Two steps, so that the version macro expands before # quotes it: major 60 gives
// libavformat.so.60.
#define QEL_AV_TEXT(x) #x
#define QEL_AV_NAME(major) "libavformat.so." QEL_AV_TEXT(major)

// The version the headers describe, so that the structures read agree.
constexpr const char* kLibrary = QEL_AV_NAME(LIBAVFORMAT_VERSION_MAJOR);

template <class Function>
bool Find(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

const AvFormatLibrary* Load() {
    // RTLD_NOW makes an unresolved function fail here instead of at a later call.
    void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    static AvFormatLibrary loaded;
    void (*setLogLevel)(int) = nullptr;
    // One missing function rejects the whole table, so callers need no check per pointer.
    if (!Find(library, "avformat_alloc_context", loaded.allocContext) ||
        !Find(library, "avformat_open_input", loaded.openInput) ||
        !Find(library, "avformat_find_stream_info", loaded.findStreamInfo) ||
        !Find(library, "avformat_close_input", loaded.closeInput) || !Find(library, "av_log_set_level", setLogLevel))
        return nullptr;
    setLogLevel(AV_LOG_QUIET);
    return &loaded;
}

}  // namespace

const AvFormatLibrary* AvFormatLibrary::Get() {
    static std::once_flag once;
    static const AvFormatLibrary* library = nullptr;
    std::call_once(once, [] { library = Load(); });
    return library;
}

}}}  // namespace Qel::Content::Internal
