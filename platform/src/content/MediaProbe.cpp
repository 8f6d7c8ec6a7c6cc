/*
 * Finds out what kind of media a file holds from its bytes, not its name, and reads its tags,
 * picture, length and streams. ProbeMedia consults the fixture table, then sniffs the container,
 * lets TagLib read the formats it handles, and turns to libavformat for video and for whatever
 * TagLib could not supply. Small files are read once and probed in memory; larger ones, and the
 * ISO media family, are read from disk. SniffFile is the cheaper path that stops at container and
 * kind. Both sniffing paths share SniffHead, TagEnd and AfterTag, so that a file gets the same
 * answer by either.
 */
#include "content/MediaProbe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include <taglib/attachedpictureframe.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/tfilestream.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

#include "content/AvFormatLibrary.h"
#include "content/MetadataFixtureTable.h"

namespace Qel { namespace Content { namespace Internal {

namespace {

using Bytes = std::vector<unsigned char>;

// Enough for every signature tested in SniffHead, the longest reach being the 14 bytes asked of a
// BMP, and for the 10-byte ID3 header.
constexpr std::size_t kHeadBytes = 64;
// Files up to this size are read whole once and probed in memory (a tagged
// song's few kilobytes of a ring tone or a clip); larger ones where they lie.
constexpr std::size_t kWholeFileBytes = 256u << 10;
// Upper bound on the memory taken for a movie box, whose size is read from the file. A larger box
// is not read and the file counts as CONTENT_TYPE_OTHER.
constexpr std::uint64_t kMaxMovieBox = 32u << 20;

// Big-endian read: 00 00 01 00 gives 256. The casts matter, as a byte of 0x80 or more shifted left
// by 24 would not fit a signed int. The caller guarantees four readable bytes.
std::uint32_t Be32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}
std::uint64_t Be64(const unsigned char* p) { return (std::uint64_t(Be32(p)) << 32) | Be32(p + 4); }

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

result OpenForReading(const std::string& hostPath, FilePtr& file) {
    struct stat info {};
    if (::stat(hostPath.c_str(), &info) != 0) return errno == ENOENT || errno == ENOTDIR ? E_FILE_NOT_FOUND : E_IO;
    // A directory or device gets its own code, which SniffFile turns into a successful
    // CONTENT_TYPE_OTHER.
    if (!S_ISREG(info.st_mode)) return E_INVALID_FORMAT;
    file.reset(std::fopen(hostPath.c_str(), "rb"));
    return file ? E_SUCCESS : E_IO;
}

// Handler types ('vide', 'soun') of the tracks inside a movie box payload.
void CollectHandlers(const unsigned char* p, std::size_t size, int depth, bool& video, bool& audio) {
    std::size_t at = 0;
    // A box header takes 8 bytes, so a shorter remainder ends the walk. The handler lies at trak,
    // mdia, hdlr, that is at depth 2; the limit of 6 stops nested boxes in a damaged file from
    // recursing without end.
    while (depth < 6 && at + 8 <= size) {
        std::uint64_t boxSize = Be32(p + at);
        std::size_t header = 8;
        // Size 1 announces a 64-bit size after the type, which makes the header 16 bytes long;
        // size 0 means the box runs to the end of its parent.
        if (boxSize == 1) {
            if (at + 16 > size) return;
            boxSize = Be64(p + at + 8);
            header = 16;
        } else if (boxSize == 0) {
            boxSize = size - at;
        }
        // Keeps the body inside the buffer and makes at advance by at least 8 per round. Comparing
        // with size - at avoids the overflow that at + boxSize could have with a 64-bit size.
        if (boxSize < header || boxSize > size - at) return;
        const unsigned char* type = p + at + 4;
        const unsigned char* body = p + at + header;
        std::size_t bodySize = static_cast<std::size_t>(boxSize) - header;
        if (std::memcmp(type, "trak", 4) == 0 || std::memcmp(type, "mdia", 4) == 0) {
            CollectHandlers(body, bodySize, depth + 1, video, audio);
        } else if (std::memcmp(type, "hdlr", 4) == 0 && bodySize >= 12) {
            // The handler type follows 4 bytes of version and flags and a 4-byte field, hence
            // offset 8 and the minimum of 12 bytes. The flags are only ever set, so they add up
            // over all tracks.
            if (std::memcmp(body + 8, "vide", 4) == 0) video = true;
            if (std::memcmp(body + 8, "soun", 4) == 0) audio = true;
        }
        at += static_cast<std::size_t>(boxSize);
    }
}

// Walks the top-level boxes of an ISO media file to its movie box.
ContentType IsoMediaKind(std::FILE* file) {
    std::uint64_t at = 0;
    unsigned char header[16];
    // Seeks from box to box without reading the bodies, so a large media data box ahead of the
    // movie box costs nothing. The count bounds the work on a file made of a great many tiny
    // boxes.
    for (int boxes = 0; boxes < 4096; ++boxes) {
        if (::fseeko(file, static_cast<off_t>(at), SEEK_SET) != 0 || std::fread(header, 1, 8, file) != 8) break;
        std::uint64_t boxSize = Be32(header);
        std::uint64_t headerSize = 8;
        if (boxSize == 1) {
            if (std::fread(header + 8, 1, 8, file) != 8) break;
            boxSize = Be64(header + 8);
            headerSize = 16;
        }
        if (std::memcmp(header + 4, "moov", 4) == 0) {
            if (boxSize == 0 || boxSize < headerSize || boxSize - headerSize > kMaxMovieBox) break;
            // The read position is just behind the header here, after 8 or 16 bytes, so the body
            // can be read without another seek.
            Bytes body(static_cast<std::size_t>(boxSize - headerSize));
            if (std::fread(body.data(), 1, body.size(), file) != body.size()) break;
            bool video = false;
            bool audio = false;
            CollectHandlers(body.data(), body.size(), 0, video, audio);
            // One video track is enough to make the file a video, whatever sound it has. A movie
            // box with neither kind of track is CONTENT_TYPE_OTHER.
            if (video) return CONTENT_TYPE_VIDEO;
            return audio ? CONTENT_TYPE_AUDIO : CONTENT_TYPE_OTHER;
        }
        if (boxSize < headerSize) break;   // 0 (to the end) or broken: no movie box follows
        at += boxSize;
    }
    return CONTENT_TYPE_OTHER;
}

// Needs 3 bytes. Tests the 11 sync bits, a layer other than the reserved 0 and a bit rate index
// other than 15. FF FB 90 passes: FB has its top three bits set, its layer bits are 1, and the
// index is 9.
bool IsMpegAudioSync(const unsigned char* p) {
    return p[0] == 0xFF && (p[1] & 0xE0) == 0xE0 && ((p[1] >> 1) & 3) != 0 && (p[2] >> 4) != 0xF;
}
// The mask 0xF6 demands 12 sync bits and layer 0 but ignores the MPEG version and checksum bits,
// so FF F1 and FF F9 both pass. FF FB leaves F2 and fails, so an MP3 frame is never taken for
// ADTS.
bool IsAdtsSync(const unsigned char* p) { return p[0] == 0xFF && (p[1] & 0xF6) == 0xF0; }

Container SniffHead(const unsigned char* p, std::size_t n) {
    // The length comes from strlen, so a signature given here cannot hold a zero byte. That is why
    // the TIFF and MPEG program stream tests compare such bytes one by one.
    auto starts = [&](const char* magic, std::size_t offset = 0) {
        std::size_t len = std::strlen(magic);
        return n >= offset + len && std::memcmp(p + offset, magic, len) == 0;
    };
    if (n >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF) return Container::kJpeg;
    if (starts("\x89PNG")) return Container::kPng;
    if (starts("GIF8")) return Container::kGif;
    if (starts("II*") && n >= 4 && p[3] == 0) return Container::kTiff;
    if (starts("MM") && n >= 4 && p[2] == 0 && p[3] == '*') return Container::kTiff;
    if (starts("#!AMR")) return Container::kAmr;
    // RIFF alone does not settle the format; the form type at offset 8, behind the chunk size,
    // tells WAV from AVI.
    if (starts("RIFF") && starts("WAVE", 8)) return Container::kWav;
    if (starts("RIFF") && starts("AVI ", 8)) return Container::kAvi;
    if (starts("OggS")) return Container::kOgg;
    if (starts("fLaC")) return Container::kFlac;
    if (starts("ftyp", 4)) return Container::kIsoMedia;
    if (starts("\x1A\x45\xDF\xA3")) return Container::kMatroska;
    if (starts("\x30\x26\xB2\x75")) return Container::kAsf;
    if (n >= 4 && p[0] == 0 && p[1] == 0 && p[2] == 1 && (p[3] == 0xBA || p[3] == 0xB3)) return Container::kMpegPs;
    // An ID3 tag only suggests MP3, as FLAC and ADTS streams can carry one too. AfterTag settles
    // it from the bytes behind the tag.
    if (starts("ID3")) return Container::kMp3;
    // The bare sync patterns are weak evidence, a few bits in two or three bytes, so they are
    // tried after the longer signatures.
    if (n >= 3 && IsAdtsSync(p)) return Container::kAdts;
    if (n >= 3 && IsMpegAudioSync(p)) return Container::kMp3;
    if (starts("BM") && n >= 14) return Container::kBmp;
    return Container::kUnknown;
}

std::string Cut(const TagLib::String& text) {
    std::string utf8 = text.to8Bit(true);
    if (utf8.size() <= kMaxTagBytes) return utf8;
    // size() is greater than the limit here, so utf8[end] exists. If the limit falls on the second
    // byte of a two-byte character, end steps back by one to its lead byte and the character is
    // dropped whole.
    std::size_t end = kMaxTagBytes;
    while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;   // whole characters only
    return utf8.substr(0, end);
}

std::string PictureBytes(const TagLib::ByteVector& data) {
    // A picture over the limit is left out entirely, since a shortened image would be damaged
    // data.
    if (data.isEmpty() || data.size() > kMaxPictureBytes) return std::string();
    return std::string(data.data(), data.size());
}

std::string Id3Picture(TagLib::ID3v2::Tag* tag) {
    if (tag == nullptr) return std::string();
    const TagLib::ID3v2::FrameList& frames = tag->frameListMap()["APIC"];
    TagLib::ID3v2::AttachedPictureFrame* chosen = nullptr;
    for (TagLib::ID3v2::Frame* frame : frames) {
        auto* picture = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(frame);
        if (picture == nullptr) continue;
        // The first picture serves as a fallback and a front cover replaces it: back cover then
        // front cover gives the front. Of several front covers the last one wins.
        if (chosen == nullptr || picture->type() == TagLib::ID3v2::AttachedPictureFrame::FrontCover) chosen = picture;
    }
    return chosen != nullptr ? PictureBytes(chosen->picture()) : std::string();
}

std::string Mp4Picture(TagLib::MP4::Tag* tag) {
    if (tag == nullptr || !tag->contains("covr")) return std::string();
    TagLib::MP4::CoverArtList covers = tag->item("covr").toCoverArtList();
    // Only the first cover is considered; if it is too large, the result is empty and later ones
    // are not tried.
    return covers.isEmpty() ? std::string() : PictureBytes(covers.front().data());
}

std::string FlacPicture(const TagLib::List<TagLib::FLAC::Picture*>& pictures) {
    for (TagLib::FLAC::Picture* picture : pictures) {
        // Stops at the first picture present, whatever its type, even if PictureBytes then returns
        // nothing for it.
        if (picture != nullptr) return PictureBytes(picture->data());
    }
    return std::string();
}

std::string Id3Composer(TagLib::ID3v2::Tag* tag) {
    if (tag == nullptr) return std::string();
    const TagLib::ID3v2::FrameList& frames = tag->frameListMap()["TCOM"];
    return frames.isEmpty() ? std::string() : Cut(frames.front()->toString());
}

std::string Mp4Composer(TagLib::MP4::Tag* tag) {
    // The octal escape is the byte 0xA9 that begins this MP4 atom name. Octal escapes end after
    // three digits, so the w that follows is not absorbed.
    if (tag == nullptr || !tag->contains("\251wrt")) return std::string();
    TagLib::StringList texts = tag->item("\251wrt").toStringList();
    return texts.isEmpty() ? std::string() : Cut(texts.front());
}

std::string XiphComposer(TagLib::Ogg::XiphComment* tag) {
    if (tag == nullptr || !tag->contains("COMPOSER")) return std::string();
    const TagLib::StringList& texts = tag->fieldListMap()["COMPOSER"];
    return texts.isEmpty() ? std::string() : Cut(texts.front());
}

// Works through TagLib's base class, so one routine serves the five file types. Pictures and
// composers are not part of that interface and are fetched by the caller.
void TakeTags(TagLib::File& file, MediaProbeResult& out) {
    if (TagLib::Tag* tag = file.tag()) {
        out.title = Cut(tag->title());
        out.artist = Cut(tag->artist());
        out.album = Cut(tag->album());
        out.genre = Cut(tag->genre());
        // The cap comes before the cast, so a nonsense value such as 4294967295 becomes 1000000
        // and not a negative int.
        out.track = static_cast<int>(std::min<unsigned>(tag->track(), 1000000u));
        out.year = static_cast<int>(std::min<unsigned>(tag->year(), 1000000u));
    }
    // TagLib gives the rate in kilobits, so 192 becomes 192000. The largest result, 2000000 * 1000
    // = 2,000,000,000, still fits a 32-bit int.
    if (TagLib::AudioProperties* audio = file.audioProperties()) {
        out.durationMs = audio->lengthInMilliseconds();
        // Kilobits from the tags' arithmetic; a damaged header can give absurd
        // values, so the figure is kept within what an int of bits can hold.
        out.bitrate = static_cast<int>(std::clamp<long long>(audio->bitrate(), 0, 2000000) * 1000);
        out.sampleRate = audio->sampleRate();
        out.channels = audio->channels();
        // This reading yields no stream count, so known channels stand for one audio stream.
        // ReadWithAvFormat replaces the figure with a real count when it succeeds.
        if (out.channels > 0) out.audioStreams = 1;
    }
}

// Tags, picture and audio properties from TagLib; false when TagLib cannot
// read the stream as the container its bytes name.
bool ReadWithTagLib(TagLib::IOStream& stream, Container container, MediaProbeResult& out) {
    const auto style = TagLib::AudioProperties::Average;
    // Each case checks isValid before taking anything, so a false return leaves out untouched for
    // ReadWithAvFormat to fill. The stream belongs to the caller and must outlive the file object
    // built on it.
    switch (container) {
        case Container::kMp3: {
            TagLib::MPEG::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), true, style);
            if (!file.isValid()) return false;
            TakeTags(file, out);
            out.picture = Id3Picture(file.ID3v2Tag());
            out.composer = Id3Composer(file.ID3v2Tag());
            return true;
        }
        case Container::kIsoMedia: {
            TagLib::MP4::File file(&stream, true, style);
            if (!file.isValid()) return false;
            TakeTags(file, out);
            out.picture = Mp4Picture(file.tag());
            out.composer = Mp4Composer(file.tag());
            return true;
        }
        case Container::kWav: {
            TagLib::RIFF::WAV::File file(&stream, true, style);
            if (!file.isValid()) return false;
            TakeTags(file, out);
            out.picture = Id3Picture(file.ID3v2Tag());
            out.composer = Id3Composer(file.ID3v2Tag());
            return true;
        }
        case Container::kOgg: {
            // Only Vorbis is tried. An Ogg file with another codec is invalid here and falls to
            // libavformat.
            TagLib::Ogg::Vorbis::File file(&stream, true, style);
            if (!file.isValid()) return false;
            TakeTags(file, out);
            if (file.tag() != nullptr) out.picture = FlacPicture(file.tag()->pictureList());
            out.composer = XiphComposer(file.tag());
            return true;
        }
        case Container::kFlac: {
            TagLib::FLAC::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), true, style);
            if (!file.isValid()) return false;
            TakeTags(file, out);
            out.picture = FlacPicture(file.pictureList());
            out.composer = XiphComposer(file.xiphComment());
            return true;
        }
        default:
            return false;
    }
}

// Length, bit rate and streams from libavformat. With keepAudio the audio
// properties TagLib found stay.
bool ReadWithAvFormat(const std::string& hostPath, bool keepAudio, MediaProbeResult& out) {
    const AvFormatLibrary* av = AvFormatLibrary::Get();
    // Without the library the probe goes on with what TagLib found.
    if (av == nullptr) return false;
    auto close = [av](AVFormatContext* context) { av->closeInput(&context); };
    AVFormatContext* raw = av->allocContext();
    if (raw == nullptr) return false;
    // Limits the probing to 1 MiB of data and two seconds of media, so that a large or odd file
    // does not hold up the caller.
    raw->probesize = 1 << 20;
    raw->max_analyze_duration = 2 * AV_TIME_BASE;
    if (av->openInput(&raw, hostPath.c_str(), nullptr, nullptr) != 0) return false;   // frees raw
    // Ownership starts only after a successful open, because a failed open has already freed the
    // context and closing it again would be a double free.
    std::unique_ptr<AVFormatContext, decltype(close)> context(raw, close);
    if (av->findStreamInfo(context.get(), nullptr) < 0) return false;
    int audio = 0;
    int video = 0;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVCodecParameters* codec = context->streams[i]->codecpar;
        if (codec->codec_type == AVMEDIA_TYPE_AUDIO) {
            // All audio streams are counted, but the first one alone supplies sample rate and
            // channels.
            if (audio++ == 0 && !keepAudio) {
                out.sampleRate = codec->sample_rate;
                out.channels = codec->ch_layout.nb_channels;
            }
        } else if (codec->codec_type == AVMEDIA_TYPE_VIDEO && (context->streams[i]->disposition & AV_DISPOSITION_ATTACHED_PIC) == 0) {
            // Embedded cover art appears as a video stream with the attached picture flag. The
            // condition above leaves it out, so a song with a cover does not count as video.
            if (video++ == 0) {
                out.width = codec->width;
                out.height = codec->height;
            }
        }
    }
    // Checked before the counts are stored, so a file without sound or pictures keeps the values
    // already in out.
    if (audio == 0 && video == 0) return false;
    out.audioStreams = audio;
    out.videoStreams = video;
    // With keepAudio, length and bit rate are still taken if TagLib found no length. The duration
    // is in microseconds, so 3,500,000 becomes 3500 ms; unknown values, zero or less, change
    // nothing.
    if (!keepAudio || out.durationMs <= 0) {
        if (context->duration > 0) out.durationMs = static_cast<long>(context->duration / 1000);
        if (context->bit_rate > 0) out.bitrate = static_cast<int>(std::min<std::int64_t>(context->bit_rate, INT32_MAX));
    }
    return true;
}

bool ReadWithTagLib(const std::string& hostPath, Container container, MediaProbeResult& out) {
    TagLib::FileStream stream(hostPath.c_str(), true);
    return stream.isOpen() && ReadWithTagLib(stream, container, out);
}

// What follows an ID3 tag at the head decides between MP3, ADTS and FLAC.
Container AfterTag(const unsigned char* head, std::size_t n, Container container, const unsigned char* after) {
    // Only a container guessed from an ID3 tag is reconsidered. A null after means the four bytes
    // behind the tag could not be read, and the guess of MP3 stands.
    if (container != Container::kMp3 || n < 10 || std::memcmp(head, "ID3", 3) != 0 || after == nullptr) return container;
    if (std::memcmp(after, "fLaC", 4) == 0) return Container::kFlac;
    if (IsAdtsSync(after)) return Container::kAdts;
    return container;
}

long TagEnd(const unsigned char* head) {
    // The tag size is stored in four bytes of 7 bits each and excludes the 10-byte header. Size
    // bytes 00 00 02 01 give 2 * 128 + 1 = 257, so the audio starts at 267. The caller must have
    // 10 bytes in head; the result can lie beyond the end of the file.
    return 10 + ((head[6] & 0x7F) << 21 | (head[7] & 0x7F) << 14 | (head[8] & 0x7F) << 7 | (head[9] & 0x7F));
}

// A regular file of at most kWholeFileBytes, read whole into bytes; false
// (bytes empty) for any other, which is then read where it lies.
bool ReadSmallFile(const std::string& hostPath, TagLib::ByteVector& bytes) {
    bytes.clear();
    const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    // Uses fstat on the open descriptor, so the size belongs to the very file that is read. An
    // empty file counts as not whole and is left to SniffFile.
    bool whole = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
                 static_cast<std::uint64_t>(info.st_size) <= kWholeFileBytes;
    if (whole) {
        bytes.resize(static_cast<unsigned>(info.st_size));
        std::size_t got = 0;
        // read may return fewer bytes than asked, so it is repeated until the buffer is full; an
        // interrupted call is tried again. If the file has shrunk meanwhile, read returns 0, got
        // stays short and the partial data is discarded below.
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        whole = got == bytes.size();
    }
    ::close(fd);
    if (!whole) bytes.clear();
    return whole;
}

// The kind of a file read whole, as SniffFile finds it; false for the ISO
// media family, whose kind SniffFile finds by walking the file's boxes.
bool SniffBytes(const TagLib::ByteVector& bytes, Container& container, ContentType& kind) {
    const auto* head = reinterpret_cast<const unsigned char*>(bytes.data());
    // Offers SniffHead no more than SniffFile would, so both paths judge the same bytes.
    const std::size_t n = std::min<std::size_t>(bytes.size(), kHeadBytes);
    container = SniffHead(head, n);
    if (container == Container::kIsoMedia) return false;
    if (container == Container::kMp3 && n >= 10) {
        const long end = TagEnd(head);
        // AfterTag reads four bytes, so they must all lie in the buffer: a tag ending at 267 needs
        // a file of at least 271 bytes.
        const bool inside = end >= 0 && static_cast<std::size_t>(end) + 4 <= bytes.size();
        container = AfterTag(head, n, container, inside ? head + end : nullptr);
    }
    kind = KindOfContainer(container);
    return true;
}

// Must name the same containers as the cases in ReadWithTagLib. One added there but not here would
// never reach TagLib.
bool TagLibReads(Container container) {
    switch (container) {
        case Container::kMp3: case Container::kIsoMedia: case Container::kWav: case Container::kOgg: case Container::kFlac:
            return true;
        default:
            return false;
    }
}

}  // namespace

// Judges by container alone, so a Matroska file with only sound still counts as video. ISO media
// falls to CONTENT_TYPE_OTHER here; callers must walk its boxes instead.
ContentType KindOfContainer(Container container) {
    switch (container) {
        case Container::kJpeg: case Container::kPng: case Container::kGif: case Container::kBmp:
        case Container::kTiff: case Container::kWbmp:
            return CONTENT_TYPE_IMAGE;
        case Container::kMp3: case Container::kAdts: case Container::kAmr: case Container::kWav:
        case Container::kOgg: case Container::kFlac:
            return CONTENT_TYPE_AUDIO;
        case Container::kAvi: case Container::kMatroska: case Container::kAsf: case Container::kMpegPs:
            return CONTENT_TYPE_VIDEO;
        default:
            return CONTENT_TYPE_OTHER;
    }
}

result SniffFile(const std::string& hostPath, Container& container, ContentType& kind) {
    FilePtr file;
    result r = OpenForReading(hostPath, file);
    if (r == E_INVALID_FORMAT) {
        container = Container::kUnknown;
        kind = CONTENT_TYPE_OTHER;
        return E_SUCCESS;
    }
    if (r != E_SUCCESS) return r;
    unsigned char head[kHeadBytes];
    std::size_t n = std::fread(head, 1, sizeof head, file.get());
    container = SniffHead(head, n);
    // The tag may be far longer than the 64 bytes read, so the file is sought to its end for the
    // next four. If that fails, the container stays MP3.
    if (container == Container::kMp3 && n >= 10 && std::memcmp(head, "ID3", 3) == 0) {
        unsigned char after[4];
        const bool read = ::fseeko(file.get(), TagEnd(head), SEEK_SET) == 0 && std::fread(after, 1, 4, file.get()) == 4;
        container = AfterTag(head, n, container, read ? after : nullptr);
    }
    // IsoMediaKind seeks to offset 0 itself, so the position left by the earlier reads does not
    // matter.
    kind = container == Container::kIsoMedia ? IsoMediaKind(file.get()) : KindOfContainer(container);
    return E_SUCCESS;
}

result ProbeMedia(const std::string& hostPath, MediaProbeResult& out) {
    // Clears what an earlier probe left, since the readers below fill only the fields they find. A
    // fixture match then ends the probe before the file is opened.
    out = MediaProbeResult();
    if (FindMetadataFixture(hostPath, out)) return E_SUCCESS;
    // A small file is read once: sniffed and handed to TagLib in memory.
    TagLib::ByteVector whole;
    // False also for a small ISO media file, where SniffBytes gives up; SniffFile then sets
    // container and kind afresh and TagLib reads from the path.
    const bool inMemory = ReadSmallFile(hostPath, whole) && SniffBytes(whole, out.container, out.kind);
    if (!inMemory) {
        result r = SniffFile(hostPath, out.container, out.kind);
        if (r != E_SUCCESS) return r;
    }
    if (out.kind != CONTENT_TYPE_AUDIO && out.kind != CONTENT_TYPE_VIDEO) return E_INVALID_FORMAT;
    bool tags = false;
    if (TagLibReads(out.container)) {
        if (inMemory) {
            TagLib::ByteVectorStream stream(whole);
            tags = ReadWithTagLib(stream, out.container, out);
        } else {
            tags = ReadWithTagLib(hostPath, out.container, out);
        }
    }
    // An MP3 with a length from TagLib stops here. ADTS, which TagLib is not asked to read, has
    // tags false and goes on to libavformat, as does any video, for its size and streams.
    bool needsAv = !tags || out.kind == CONTENT_TYPE_VIDEO || out.durationMs <= 0;
    // The audio figures from TagLib are kept only for audio files. A failure is tolerated when
    // TagLib has already found a length, so tagged songs can be probed without libavformat.
    bool av = needsAv && ReadWithAvFormat(hostPath, tags && out.kind == CONTENT_TYPE_AUDIO, out);
    // Tags without any readable audio (a truncated or corrupt file) are no clip.
    if (!av && (!tags || out.durationMs <= 0)) return E_INVALID_FORMAT;
    return E_SUCCESS;
}

}}}  // namespace Qel::Content::Internal
