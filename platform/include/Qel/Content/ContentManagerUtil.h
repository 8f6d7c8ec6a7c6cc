#pragma once
// Questions about single files that need no registration: their kind,
// their picture or audio metadata, and copying into the media folders.
// Any thread; the N forms return null and set the last result.

#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Content/AudioMetadata.h"
#include "Qel/Content/ContentTypes.h"
#include "Qel/Media/ImageMetadata.h"

namespace Qel { namespace Content {

class ContentManagerUtil {
public:
    // The kind read from the bytes, not the name: a 3GP or MP4 file with a
    // video track is video, without one audio. CONTENT_TYPE_OTHER for bytes
    // of no known kind; CONTENT_TYPE_UNKNOWN with the last result set to
    // E_FILE_NOT_FOUND (or the path's failure) when the file cannot be read.
    static ContentType CheckContentType(const Base::String& filePath);

    // EXIF size and orientation of a picture (see Media::ImageMetadata).
    static ImageMetadata* GetImageMetaN(const Base::String& filePath);

    // Tags, length, bit rate and picture of an audio or video file. Null
    // with E_FILE_NOT_FOUND, or E_INVALID_FORMAT for a file that is not
    // audio or cannot be read as such.
    static AudioMetadata* GetAudioMetaN(const Base::String& filePath);

    // Copies a file into a media folder ("/Media/...", "/Storagecard/...")
    // without registering it. E_FILE_ALREADY_EXIST when the target exists,
    // E_INVALID_ARG for a target outside the media folders,
    // E_FILE_NOT_FOUND without the source.
    static result CopyToMediaDirectory(const Base::String& sourcePath, const Base::String& destinationPath);
    static result MoveToMediaDirectory(const Base::String& sourcePath, const Base::String& destinationPath);

private:
    ContentManagerUtil() = delete;
};

}}  // namespace Qel::Content
