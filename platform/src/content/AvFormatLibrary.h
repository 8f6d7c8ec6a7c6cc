#pragma once
// Internal: libavformat, loaded on first use. It brings the whole codec
// tree with it (well over a hundred libraries), which every application
// would otherwise map and relocate at start-up although only the media
// probe reads streams with it. Thread-safe; the library stays loaded.

extern "C" {
#include <libavformat/avformat.h>
}

namespace Qel { namespace Content { namespace Internal {

struct AvFormatLibrary {
    AVFormatContext* (*allocContext)() = nullptr;
    int (*openInput)(AVFormatContext**, const char*, const AVInputFormat*, AVDictionary**) = nullptr;
    int (*findStreamInfo)(AVFormatContext*, AVDictionary**) = nullptr;
    void (*closeInput)(AVFormatContext**) = nullptr;

    // The loaded library (its log quietened), or null when it cannot be
    // loaded: the probe then does without it.
    static const AvFormatLibrary* Get();
};

}}}  // namespace Qel::Content::Internal
