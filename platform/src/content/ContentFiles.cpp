/*
 * Maps virtual paths to host paths and index keys, puts new files in place and fills
 * ContentRecords from files. WriteNewFile and CopyToNewFile differ in the fill function they hand
 * to PlaceNewFile, which does the temporary file, the sync and the link. MoveToNewFile tries a
 * hard link and falls back to a copy. DescribeFile expects the file in place: SniffFile finds the
 * kind from the bytes, and the kind picks the image metadata or the media probe. No state is kept
 * between calls.
 */
#include "content/ContentFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>

#include "Qel/Host/HostEnvironment.h"
#include "Qel/Media/ImageMetadata.h"
#include "content/MediaProbe.h"
#include "io/HostFile.h"

namespace Qel { namespace Content { namespace Internal {

namespace {

using Io::Internal::ResultFromErrno;

// write may take less than it was given: of 65536 bytes it may accept 40000, and the loop goes on
// with the other 25536. A call interrupted by a signal is repeated.
result WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return ResultFromErrno(errno);
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return E_SUCCESS;
}

// What a copy into the media folders writes aside.
constexpr const char* kPartSuffix = ".part";

// Writes through fill into a temporary file beside the target and links it
// under the target's name, which fails when the name is taken.
template <typename Fill>
result PlaceNewFile(const std::string& hostPath, Fill fill) {
    // An early answer that saves writing the data for nothing. It does not settle a race: if
    // another process takes the name later, the link below fails and its errno is returned.
    if (::access(hostPath.c_str(), F_OK) == 0) return E_FILE_ALREADY_EXIST;
    result r = Io::Internal::CreateParentFolders(hostPath);
    if (r != E_SUCCESS) return r;
    Io::Internal::RemoveStaleAsides(hostPath, kPartSuffix);
    std::string temporary;
    int fd = Io::Internal::CreateAside(hostPath, kPartSuffix, temporary);
    if (fd < 0) return ResultFromErrno(errno);
    ::fchmod(fd, Io::Internal::kOwnerOnlyFile);
    r = fill(fd);
    // Synced before the link, so the target name never stands for data that has not reached the
    // disk. After a failed fill, both the sync and the link are skipped and only the clean-up
    // runs.
    if (r == E_SUCCESS && ::fsync(fd) != 0) r = ResultFromErrno(errno);
    // Linked while still locked (see CreateAside).
    if (r == E_SUCCESS && ::link(temporary.c_str(), hostPath.c_str()) != 0) r = ResultFromErrno(errno);
    ::unlink(temporary.c_str());
    ::close(fd);
    return r;
}

std::string FileNameOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string MimeOf(Container container, ContentType kind) {
    switch (container) {
        case Container::kJpeg: return "image/jpeg";
        case Container::kPng: return "image/png";
        case Container::kGif: return "image/gif";
        case Container::kBmp: return "image/bmp";
        case Container::kTiff: return "image/tiff";
        case Container::kMp3: return "audio/mpeg";
        case Container::kAdts: return "audio/aac";
        case Container::kAmr: return "audio/amr";
        case Container::kWav: return "audio/x-wav";
        case Container::kOgg: return "audio/ogg";
        case Container::kFlac: return "audio/flac";
        // The one container here that holds either sound or pictures, so the sniffed kind has to
        // decide.
        case Container::kIsoMedia: return kind == CONTENT_TYPE_VIDEO ? "video/mp4" : "audio/mp4";
        case Container::kAvi: return "video/x-msvideo";
        case Container::kMatroska: return "video/x-matroska";
        case Container::kAsf: return "video/x-ms-asf";
        case Container::kMpegPs: return "video/mpeg";
        default: return "application/octet-stream";
    }
}

}  // namespace

result ResolveContentPath(const Base::String& virtualPath, bool forWriting, std::string& hostPath, std::string& key) {
    result r = forWriting ? Host::MapPathForWrite(virtualPath, hostPath) : Host::MapPath(virtualPath, hostPath);
    if (r != E_SUCCESS) return r;
    std::string root = Host::GetHostRoot();
    // Refuses the root itself and paths that do not start with it. With the root /data/app,
    // /data/app/Media/a.jpg gives the key Media/a.jpg; the key has no leading slash.
    if (hostPath.size() <= root.size() + 1 || hostPath.compare(0, root.size(), root) != 0) return E_ILLEGAL_ACCESS;
    key = hostPath.substr(root.size() + 1);
    return E_SUCCESS;
}

bool IsInMediaFolders(const std::string& key) {
    // rfind from position 0 tests the start only. The slash is part of the test, so MediaX/a and
    // the bare folder key Media are both false.
    return key.rfind("Media/", 0) == 0 || key.rfind("Storagecard/", 0) == 0;
}

result WriteNewFile(const std::string& hostPath, const char* data, std::size_t size) {
    return PlaceNewFile(hostPath, [&](int fd) { return WriteAll(fd, data, size); });
}

result CopyToNewFile(const std::string& sourceHostPath, const std::string& targetHostPath) {
    int in = ::open(sourceHostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return ResultFromErrno(errno);
    struct stat info {};
    // Asked of the open descriptor, not the path, so the answer is about the very file that is
    // read.
    if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(in);
        return E_FILE_NOT_FOUND;
    }
    // The source is read in pieces of 64 KiB, so its size does not matter for memory. A read or
    // write error leaves the lambda as its result, and PlaceNewFile then links nothing.
    result r = PlaceNewFile(targetHostPath, [&](int out) {
        char chunk[1 << 16];
        for (;;) {
            ssize_t n = ::read(in, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return ResultFromErrno(errno);
            if (n == 0) return E_SUCCESS;
            result w = WriteAll(out, chunk, static_cast<std::size_t>(n));
            if (w != E_SUCCESS) return w;
        }
    });
    ::close(in);
    return r;
}

result MoveToNewFile(const std::string& sourceHostPath, const std::string& targetHostPath) {
    struct stat info {};
    if (::stat(sourceHostPath.c_str(), &info) != 0) return ResultFromErrno(errno);
    if (!S_ISREG(info.st_mode)) return E_FILE_NOT_FOUND;
    if (::access(targetHostPath.c_str(), F_OK) == 0) return E_FILE_ALREADY_EXIST;
    result r = Io::Internal::CreateParentFolders(targetHostPath);
    if (r != E_SUCCESS) return r;
    // A second name first, then the old one goes: at no point is the file lost.
    if (::link(sourceHostPath.c_str(), targetHostPath.c_str()) != 0) {
        // EXDEV means that the two paths lie on different file systems, where a hard link cannot
        // exist, and EPERM that the link is refused; both lead to a copy. The source is unlinked
        // only after the link or the copy has succeeded.
        if (errno != EXDEV && errno != EPERM) return ResultFromErrno(errno);
        r = CopyToNewFile(sourceHostPath, targetHostPath);
        if (r != E_SUCCESS) return r;
    }
    ::unlink(sourceHostPath.c_str());
    return E_SUCCESS;
}

// Values already in record matter: a name and a registration time that are set are kept. The file
// must exist and be regular.
result DescribeFile(const std::string& hostPath, const std::string& key, const Base::String& virtualPath,
                    ContentType type, ContentRecord& record) {
    struct stat info {};
    if (::stat(hostPath.c_str(), &info) != 0) return ResultFromErrno(errno);
    if (!S_ISREG(info.st_mode)) return E_INVALID_ARG;
    Container container = Container::kUnknown;
    ContentType kind = CONTENT_TYPE_OTHER;
    result r = SniffFile(hostPath, container, kind);
    if (r != E_SUCCESS) return r;
    record.constructed = true;
    // A type given by the caller wins for the record, but the MIME type and the choice of metadata
    // below still follow the kind found in the bytes.
    record.type = type == CONTENT_TYPE_UNKNOWN ? kind : type;
    record.key = key;
    record.path = virtualPath.ToUtf8();
    if (record.name.empty()) record.name = FileNameOf(record.path);
    record.size = info.st_size;
    record.mime = MimeOf(container, kind);
    if (record.registered == 0) {
        record.registered = std::chrono::duration_cast<std::chrono::seconds>(
                                std::chrono::system_clock::now().time_since_epoch()).count();
    }
    if (kind == CONTENT_TYPE_IMAGE) {
        std::unique_ptr<Media::ImageMetadata> meta(Media::ImageMetadata::ReadN(virtualPath));
        if (meta != nullptr) {
            record.width = meta->GetWidth();
            record.height = meta->GetHeight();
            record.orientation = meta->GetOrientation();
        }
    } else if (kind == CONTENT_TYPE_AUDIO || kind == CONTENT_TYPE_VIDEO) {
        MediaProbeResult probe;
        // A probe that fails is no error: the record keeps the values it had, and a title is still
        // found below.
        if (ProbeMedia(hostPath, probe) == E_SUCCESS) {
            record.title = probe.title;
            record.artist = probe.artist;
            record.album = probe.album;
            record.genre = probe.genre;
            record.track = probe.track;
            record.year = probe.year;
            record.bitrate = probe.bitrate;
            record.durationMs = probe.durationMs;
            record.width = probe.width;
            record.height = probe.height;
        }
        if (record.title.empty()) {
            // Untagged files are listed by their file name without extension.
            std::string name = FileNameOf(record.path);
            std::size_t dot = name.find_last_of('.');
            // Only the last extension goes: song.live.mp3 becomes song.live. A name whose only dot
            // comes first, such as .hidden, stays whole, as cutting it would leave an empty title.
            record.title = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
        }
    }
    return E_SUCCESS;
}

}}}  // namespace Qel::Content::Internal
