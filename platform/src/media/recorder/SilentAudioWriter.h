#pragma once
// Internal: writes silent frames of one format into a file, so that the
// file holds exactly the recorded time. WAV sizes in the header are
// rewritten after every write, so the file is whole between writes.

#include <string>

#include "Qel/Base/Result.h"
#include "Qel/Media/AudioRecorderTypes.h"

namespace Qel { namespace Media { namespace Internal {

class SilentAudioWriter {
public:
    SilentAudioWriter() = default;
    ~SilentAudioWriter();
    SilentAudioWriter(const SilentAudioWriter&) = delete;
    SilentAudioWriter& operator=(const SilentAudioWriter&) = delete;

    // Creates (or truncates) the file and writes its header.
    result Create(const std::string& hostPath, MediaContainerType container, int sampleRate);
    // Appends frames until the file holds durationMs (never shortens it).
    result ExtendTo(long durationMs);
    // Bytes the file holds after writing durationMs.
    long long SizeAt(long durationMs) const;
    long long GetSize() const { return size_; }
    void Close();

private:
    result Append(const std::string& bytes);
    result RewriteHeader();
    long long FramesFor(long durationMs) const;

    int fd_ = -1;
    MediaContainerType container_ = MEDIA_CONTAINER_NONE;
    int sampleRate_ = 8000;
    long long frames_ = 0;   // frames (or samples, for WAV) written
    long long size_ = 0;
};

}}}  // namespace Qel::Media::Internal
