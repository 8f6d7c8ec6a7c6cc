#pragma once
// What the media store keeps of one registered file. Construct one on a
// file to register it (ContentManager::CreateContent); the store fills in
// the id, the size, the time and the metadata read from the file. Each kind
// shows its own fields: ImageContentInfo the size and orientation,
// AudioContentInfo the tags, length and bit rate, VideoContentInfo the
// length and frame size; OtherContentInfo only the common ones.
// Plain values; any thread.

#include "Qel/Base/DateTime.h"
#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Content/ContentTypes.h"

namespace Qel { namespace Content {

namespace Internal { struct ContentRecord; class ContentIndex; }

class ContentInfo : public Base::Object {
public:
    ~ContentInfo() override;
    ContentInfo(const ContentInfo& other);
    ContentInfo& operator=(const ContentInfo& other);

    // The file must exist (E_FILE_NOT_FOUND); E_INVALID_ARG for an empty
    // path, E_ILLEGAL_ACCESS for one outside the application's folders,
    // E_INVALID_STATE when constructed twice.
    result Construct(const Base::String& contentPath, const Base::String& thumbnailPath = Base::String());

    ContentId GetContentId() const;
    ContentType GetContentType() const;
    Base::String GetContentPath() const;
    Base::String GetContentName() const;   // the file name, unless set
    Base::String GetThumbnailPath() const;
    Base::String GetMimeType() const;
    long long GetContentSize() const;
    Base::DateTime GetDateTime() const;    // when it was registered (UTC)
    result SetContentName(const Base::String& name);   // at most 255 characters

    // ---- Host side: the record behind the value ----
    const Internal::ContentRecord& GetRecord() const { return *record_; }
    Internal::ContentRecord& GetRecord() { return *record_; }

protected:
    explicit ContentInfo(ContentType type);

private:
    Internal::ContentRecord* record_;
};

class ImageContentInfo : public ContentInfo {
public:
    ImageContentInfo() : ContentInfo(CONTENT_TYPE_IMAGE) {}
    int GetWidth() const;
    int GetHeight() const;
    int GetOrientation() const;   // EXIF 1-8, 1 when the picture has none
};

class AudioContentInfo : public ContentInfo {
public:
    AudioContentInfo() : ContentInfo(CONTENT_TYPE_AUDIO) {}
    Base::String GetTitle() const;
    Base::String GetArtist() const;
    Base::String GetAlbumName() const;
    Base::String GetGenre() const;
    int GetTrack() const;
    int GetYear() const;
    int GetBitrate() const;
    long GetDuration() const;   // milliseconds
    // Texts longer than 255 characters give E_INVALID_ARG.
    result SetTitle(const Base::String& title);
    result SetArtist(const Base::String& artist);
    result SetAlbumName(const Base::String& album);
    result SetGenre(const Base::String& genre);
};

class VideoContentInfo : public ContentInfo {
public:
    VideoContentInfo() : ContentInfo(CONTENT_TYPE_VIDEO) {}
    Base::String GetTitle() const;
    Base::String GetArtist() const;
    int GetWidth() const;
    int GetHeight() const;
    int GetBitrate() const;
    long GetDuration() const;   // milliseconds
};

class OtherContentInfo : public ContentInfo {
public:
    OtherContentInfo() : ContentInfo(CONTENT_TYPE_OTHER) {}
};

}}  // namespace Qel::Content
