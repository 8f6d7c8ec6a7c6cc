#pragma once
// Test hook: metadata that the probe returns for a path instead of reading
// the file, so that tests of applications need no real media files. Kept
// per host path for the process; Clear forgets all. Any thread.

#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Content/ContentTypes.h"

namespace Qel { namespace Content {

struct MetadataFixture {
    ContentType type = CONTENT_TYPE_AUDIO;
    Base::String title, artist, album, genre;
    int track = 0;
    int year = 0;
    int bitrate = 0;
    long durationMs = 0;
    int width = 0;    // video frames
    int height = 0;
};

class MetadataFixtures {
public:
    // E_INVALID_ARG or the path's failure when the path does not map.
    static result Set(const Base::String& virtualPath, const MetadataFixture& fixture);
    static void Clear();
};

}}  // namespace Qel::Content
