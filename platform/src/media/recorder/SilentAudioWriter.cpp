#include "media/recorder/SilentAudioWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "io/HostFile.h"

namespace Qel { namespace Media { namespace Internal {

namespace {

// MPEG-1 layer III, 32 kbit/s, 32 kHz, mono, no CRC: 144-byte frames of
// 1152 samples (36 ms); zero side information and data decode as silence.
constexpr unsigned char kMp3Header[4] = {0xFF, 0xFB, 0x18, 0xC0};
constexpr int kMp3FrameBytes = 144;
constexpr int kMp3FrameSamples = 1152;
constexpr int kMp3Rate = 32000;

// AMR narrow band, mode 0 (4.75 kbit/s): a one-byte frame header and 12
// bytes of speech data per 20 ms frame.
constexpr const char kAmrMagic[] = "#!AMR\n";
constexpr int kAmrFrameBytes = 13;
constexpr int kAmrFrameMs = 20;

constexpr int kWavHeaderBytes = 44;

void PutLe32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void PutLe16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

std::string WavHeader(int sampleRate, std::uint32_t dataBytes) {
    std::string h = "RIFF";
    PutLe32(h, 36 + dataBytes);
    h += "WAVEfmt ";
    PutLe32(h, 16);
    PutLe16(h, 1);   // PCM
    PutLe16(h, 1);   // mono
    PutLe32(h, static_cast<std::uint32_t>(sampleRate));
    PutLe32(h, static_cast<std::uint32_t>(sampleRate * 2));
    PutLe16(h, 2);
    PutLe16(h, 16);
    h += "data";
    PutLe32(h, dataBytes);
    return h;
}

}  // namespace

SilentAudioWriter::~SilentAudioWriter() { Close(); }

void SilentAudioWriter::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

result SilentAudioWriter::Create(const std::string& hostPath, MediaContainerType container, int sampleRate) {
    Close();
    container_ = container;
    sampleRate_ = sampleRate;
    frames_ = 0;
    size_ = 0;
    if (container != MEDIA_CONTAINER_MP3 && container != MEDIA_CONTAINER_AMR && container != MEDIA_CONTAINER_WAV) {
        return E_UNSUPPORTED_FORMAT;
    }
    fd_ = ::open(hostPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, Io::Internal::kOwnerOnlyFile);
    if (fd_ < 0) return Io::Internal::ResultFromErrno(errno);
    if (container == MEDIA_CONTAINER_AMR) return Append(kAmrMagic);
    if (container == MEDIA_CONTAINER_WAV) return Append(WavHeader(sampleRate_, 0));
    return E_SUCCESS;
}

long long SilentAudioWriter::FramesFor(long durationMs) const {
    switch (container_) {
        case MEDIA_CONTAINER_MP3:
            return (static_cast<long long>(durationMs) * kMp3Rate + kMp3FrameSamples * 500LL) / (kMp3FrameSamples * 1000LL);
        case MEDIA_CONTAINER_AMR: return (durationMs + kAmrFrameMs / 2) / kAmrFrameMs;
        default: return static_cast<long long>(durationMs) * sampleRate_ / 1000;
    }
}

long long SilentAudioWriter::SizeAt(long durationMs) const {
    long long frames = FramesFor(durationMs);
    switch (container_) {
        case MEDIA_CONTAINER_MP3: return frames * kMp3FrameBytes;
        case MEDIA_CONTAINER_AMR: return 6 + frames * kAmrFrameBytes;
        default: return kWavHeaderBytes + frames * 2;
    }
}

result SilentAudioWriter::Append(const std::string& bytes) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd_, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Io::Internal::ResultFromErrno(errno);
        }
        data += n;
        left -= static_cast<std::size_t>(n);
        size_ += n;
    }
    return E_SUCCESS;
}

result SilentAudioWriter::RewriteHeader() {
    if (container_ != MEDIA_CONTAINER_WAV) return E_SUCCESS;
    std::string header = WavHeader(sampleRate_, static_cast<std::uint32_t>(size_ - kWavHeaderBytes));
    if (::pwrite(fd_, header.data(), header.size(), 0) != static_cast<ssize_t>(header.size())) {
        return Io::Internal::ResultFromErrno(errno);
    }
    return E_SUCCESS;
}

result SilentAudioWriter::ExtendTo(long durationMs) {
    if (fd_ < 0) return E_INVALID_STATE;
    long long target = FramesFor(durationMs);
    if (target <= frames_) return E_SUCCESS;
    std::string chunk;
    for (long long f = frames_; f < target; ++f) {
        if (container_ == MEDIA_CONTAINER_MP3) {
            chunk.append(reinterpret_cast<const char*>(kMp3Header), 4);
            chunk.append(kMp3FrameBytes - 4, '\0');
        } else if (container_ == MEDIA_CONTAINER_AMR) {
            chunk += static_cast<char>(0x04);   // mode 0, quality bit set
            chunk.append(kAmrFrameBytes - 1, '\0');
        } else {
            chunk.append(2, '\0');
        }
    }
    long long before = size_;
    result r = Append(chunk);
    if (r == E_SUCCESS) r = RewriteHeader();
    if (r != E_SUCCESS) {
        // A part-written chunk, or one the header does not count (a full disk
        // refuses its rewrite too), is cut off again, so the file keeps whole
        // frames and the length its header says.
        if (::ftruncate(fd_, before) == 0) {
            ::lseek(fd_, before, SEEK_SET);
            size_ = before;
        }
        RewriteHeader();
        return r;
    }
    frames_ = target;
    return E_SUCCESS;
}

}}}  // namespace Qel::Media::Internal
