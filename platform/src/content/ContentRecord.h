#pragma once
// Internal: one row of the media store's index, as ContentInfo carries it.

#include <string>

#include "Qel/Content/ContentTypes.h"

namespace Qel { namespace Content { namespace Internal {

struct ContentRecord {
    bool constructed = false;
    ContentId id;
    ContentType type = CONTENT_TYPE_UNKNOWN;
    std::string key;            // host path below the root: one row per file
    std::string path;           // virtual path, UTF-8
    std::string name;           // shown name (the file name unless set)
    std::string thumbnailPath;
    std::string mime;
    long long size = 0;
    long long registered = 0;   // seconds since 1970, UTC
    std::string title, artist, album, genre;
    int track = 0;
    int year = 0;
    int bitrate = 0;
    long durationMs = 0;
    int width = 0;
    int height = 0;
    int orientation = 1;
};

}}}  // namespace Qel::Content::Internal

namespace Qel { namespace Content {
class ContentInfo;
namespace Internal {
// A new info of the record's kind (AudioContentInfo for audio, ...) holding it.
ContentInfo* NewContentInfoN(const ContentRecord& record);
}  // namespace Internal
}}  // namespace Qel::Content
