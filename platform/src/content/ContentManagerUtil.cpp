/*
 * Offers file checks and copies that work on paths alone and never touch the content index. Each
 * call resolves the virtual path to a host path first, then hands it to the sniffing, probing or
 * copying code. The reading methods report through SetLastResult, while the copy and move methods
 * return their result.
 */
#include "Qel/Content/ContentManagerUtil.h"

#include "content/ContentFiles.h"
#include "content/MediaProbe.h"

namespace Qel { namespace Content {

using Base::String;

ContentType ContentManagerUtil::CheckContentType(const String& filePath) {
    std::string hostPath;
    std::string key;
    result r = Internal::ResolveContentPath(filePath, false, hostPath, key);
    Internal::Container container = Internal::Container::kUnknown;
    ContentType kind = CONTENT_TYPE_UNKNOWN;
    if (r == E_SUCCESS) r = Internal::SniffFile(hostPath, container, kind);
    SetLastResult(r);
    // CONTENT_TYPE_UNKNOWN comes back only on failure: a readable file whose bytes are not
    // recognised is CONTENT_TYPE_OTHER.
    return r == E_SUCCESS ? kind : CONTENT_TYPE_UNKNOWN;
}

ImageMetadata* ContentManagerUtil::GetImageMetaN(const String& filePath) { return ImageMetadata::ReadN(filePath); }

AudioMetadata* ContentManagerUtil::GetAudioMetaN(const String& filePath) {
    std::string hostPath;
    std::string key;
    result r = Internal::ResolveContentPath(filePath, false, hostPath, key);
    Internal::MediaProbeResult probe;
    // ProbeMedia accepts video as well as audio, so a clip also yields an AudioMetadata here. Any
    // other kind ends as E_INVALID_FORMAT and a null return.
    if (r == E_SUCCESS) r = Internal::ProbeMedia(hostPath, probe);
    if (r != E_SUCCESS) {
        SetLastResult(r);
        return nullptr;
    }
    // Created only once the probe has succeeded, so no error path has to free it. The caller owns
    // it.
    auto* meta = new AudioMetadata();
    meta->SetTags(String(probe.title.c_str()), String(probe.artist.c_str()), String(probe.album.c_str()),
                  String(probe.genre.c_str()), String(probe.composer.c_str()), probe.track, probe.year);
    meta->SetProperties(probe.durationMs, probe.bitrate, probe.sampleRate, probe.channels);
    meta->SetPicture(std::move(probe.picture));
    SetLastResult(E_SUCCESS);
    return meta;
}

namespace {

result PlaceInMediaFolder(const String& sourcePath, const String& destinationPath, bool move) {
    std::string sourceHost;
    std::string sourceKey;
    std::string targetHost;
    std::string targetKey;
    result r = Internal::ResolveContentPath(sourcePath, move, sourceHost, sourceKey);
    if (r == E_SUCCESS) r = Internal::ResolveContentPath(destinationPath, true, targetHost, targetKey);
    if (r != E_SUCCESS) return r;
    // The check uses the resolved key, so it judges the place where the file would land and not
    // the spelling of the path. It comes before any file is copied or moved.
    if (!Internal::IsInMediaFolders(targetKey)) return E_INVALID_ARG;
    return move ? Internal::MoveToNewFile(sourceHost, targetHost) : Internal::CopyToNewFile(sourceHost, targetHost);
}

}  // namespace

result ContentManagerUtil::CopyToMediaDirectory(const String& sourcePath, const String& destinationPath) {
    return PlaceInMediaFolder(sourcePath, destinationPath, false);
}

result ContentManagerUtil::MoveToMediaDirectory(const String& sourcePath, const String& destinationPath) {
    return PlaceInMediaFolder(sourcePath, destinationPath, true);
}

}}  // namespace Qel::Content
