#pragma once
// Internal: what a media file is and what it says about itself, read from
// its bytes. The kind comes from the first bytes (and, for the ISO base
// media family, from the handlers of its tracks); tags, pictures and audio
// properties from TagLib; what TagLib does not read (AMR, ADTS, the length,
// streams and frame size of files with video) from libavformat. Used by
// the content manager and the player. Any thread.

#include <cstddef>
#include <string>

#include "Qel/Base/Result.h"
#include "Qel/Content/ContentTypes.h"

namespace Qel { namespace Content { namespace Internal {

// The family of a file, as its first bytes say.
enum class Container {
    kUnknown, kJpeg, kPng, kGif, kBmp, kTiff, kWbmp,
    kMp3, kAdts, kAmr, kWav, kOgg, kFlac, kIsoMedia, kAvi, kMatroska, kAsf, kMpegPs,
};

struct MediaProbeResult {
    ContentType kind = CONTENT_TYPE_OTHER;
    Container container = Container::kUnknown;
    std::string title, artist, album, genre, composer;   // UTF-8
    int track = 0;
    int year = 0;
    int bitrate = 0;   // bits per second
    long durationMs = 0;
    int sampleRate = 0;
    int channels = 0;
    int audioStreams = 0;
    int videoStreams = 0;
    int width = 0;
    int height = 0;
    std::string picture;   // encoded embedded picture, empty when none
};

// Longest tag text kept (characters beyond are cut) and largest embedded
// picture read, so a hostile file cannot ask for unbounded memory.
constexpr std::size_t kMaxTagBytes = 1024;
constexpr std::size_t kMaxPictureBytes = 8u << 20;

// The kind of the file at a host path (E_FILE_NOT_FOUND, E_IO).
result SniffFile(const std::string& hostPath, Container& container, ContentType& kind);

// Everything about an audio or video file. E_FILE_NOT_FOUND; E_INVALID_FORMAT
// when it is neither or cannot be read as what it claims to be.
result ProbeMedia(const std::string& hostPath, MediaProbeResult& out);

// The content kind of a container alone (images, audio, video, other).
ContentType KindOfContainer(Container container);


}}}  // namespace Qel::Content::Internal
