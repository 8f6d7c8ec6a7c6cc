// Writes arbitrary bytes to a file and asks for its kind and its metadata
// (TagLib and libavformat behind the probe), as the media store and the
// player do, then decodes any embedded picture.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "Qel/Content/AudioMetadata.h"
#include "Qel/Graphics/Bitmap.h"
#include "content/MediaProbe.h"

namespace {

// One scratch file per run, removed when the fuzzer exits.
struct Scratch {
    std::string path = "/tmp/fuzz_media_probe-XXXXXX";
    Scratch() {
        int fd = ::mkstemp(path.data());
        if (fd >= 0) ::close(fd);
    }
    ~Scratch() { ::unlink(path.c_str()); }
};

const std::string& ScratchFile() {
    static Scratch scratch;
    return scratch.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1 << 20) return 0;
    const std::string& path = ScratchFile();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    using namespace Qel::Content::Internal;
    Container container;
    Qel::Content::ContentType kind;
    SniffFile(path, container, kind);
    MediaProbeResult probe;
    if (ProbeMedia(path, probe) == E_SUCCESS && !probe.picture.empty()) {
        Qel::Content::AudioMetadata meta;
        meta.SetPicture(probe.picture);
        std::unique_ptr<Qel::Graphics::Bitmap> thumbnail(meta.GetThumbnailN());
    }
    return 0;
}
