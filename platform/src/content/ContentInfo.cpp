/*
 * Keeps the details of one media item in a heap-allocated ContentRecord that the info object owns,
 * and offers them through getters and length-checked setters. Construct fills the record from a
 * file, while NewContentInfoN fills it from an index row and picks the class that suits the row's
 * type. The image, audio and video accessors work on that same record through GetRecord. A setter
 * changes this record alone; the index sees the edit once the info is handed to ContentManager.
 */
#include "Qel/Content/ContentInfo.h"

#include "content/ContentFiles.h"
#include "content/ContentRecord.h"

namespace Qel { namespace Content {

using Base::String;

namespace {

constexpr int kMaxTextLength = 255;

String Text(const std::string& utf8) { return String(utf8.c_str()); }

// The limit applies to the String's own length, before the conversion to UTF-8. A value of 256 is
// refused and leaves the field as it was; an empty value is accepted and clears it.
result SetText(std::string& field, const String& value) {
    if (value.GetLength() > kMaxTextLength) return E_INVALID_ARG;
    field = value.ToUtf8();
    return E_SUCCESS;
}

}  // namespace

ContentInfo::ContentInfo(ContentType type) : record_(new Internal::ContentRecord()) { record_->type = type; }
ContentInfo::~ContentInfo() { delete record_; }
// The destructor deletes record_, so a copy needs a record of its own; sharing the pointer would
// free it twice.
ContentInfo::ContentInfo(const ContentInfo& other) : record_(new Internal::ContentRecord(*other.record_)) {}
ContentInfo& ContentInfo::operator=(const ContentInfo& other) {
    // Copies into the record already held, so the pointer stays valid and nothing is reallocated.
    // The type is copied along with the rest.
    if (this != &other) *record_ = *other.record_;
    return *this;
}

result ContentInfo::Construct(const String& contentPath, const String& thumbnailPath) {
    if (record_->constructed) return E_INVALID_STATE;
    if (contentPath.IsEmpty()) return E_INVALID_ARG;
    std::string hostPath;
    std::string key;
    result r = Internal::ResolveContentPath(contentPath, false, hostPath, key);
    if (r != E_SUCCESS) return r;
    // The file is described into a local record that replaces the held one only on success, so a
    // failed Construct leaves the object unchanged. Values set earlier through the setters are not
    // carried over: only the type and the given thumbnail path go in.
    Internal::ContentRecord record;
    record.type = record_->type;
    record.thumbnailPath = thumbnailPath.ToUtf8();
    r = Internal::DescribeFile(hostPath, key, contentPath, record_->type, record);
    if (r != E_SUCCESS) return r;
    *record_ = record;
    return E_SUCCESS;
}

ContentId ContentInfo::GetContentId() const { return record_->id; }
ContentType ContentInfo::GetContentType() const { return record_->type; }
String ContentInfo::GetContentPath() const { return Text(record_->path); }
String ContentInfo::GetContentName() const { return Text(record_->name); }
String ContentInfo::GetThumbnailPath() const { return Text(record_->thumbnailPath); }
String ContentInfo::GetMimeType() const { return Text(record_->mime); }
long long ContentInfo::GetContentSize() const { return record_->size; }

Base::DateTime ContentInfo::GetDateTime() const {
    Base::DateTime epoch;
    epoch.SetValue(1970, 1, 1);
    Base::DateTime registered;
    // The stored time is in seconds and the ticks are taken as milliseconds, hence the factor
    // 1000. With registered = 86400 the sum lies 86,400,000 ticks after the epoch, which is 2
    // January 1970.
    registered.SetValue(Base::TimeSpan(epoch.GetTicks() + record_->registered * 1000));
    return registered;
}

result ContentInfo::SetContentName(const String& name) { return SetText(record_->name, name); }

int ImageContentInfo::GetWidth() const { return GetRecord().width; }
int ImageContentInfo::GetHeight() const { return GetRecord().height; }
int ImageContentInfo::GetOrientation() const { return GetRecord().orientation; }

String AudioContentInfo::GetTitle() const { return Text(GetRecord().title); }
String AudioContentInfo::GetArtist() const { return Text(GetRecord().artist); }
String AudioContentInfo::GetAlbumName() const { return Text(GetRecord().album); }
String AudioContentInfo::GetGenre() const { return Text(GetRecord().genre); }
int AudioContentInfo::GetTrack() const { return GetRecord().track; }
int AudioContentInfo::GetYear() const { return GetRecord().year; }
int AudioContentInfo::GetBitrate() const { return GetRecord().bitrate; }
long AudioContentInfo::GetDuration() const { return GetRecord().durationMs; }
result AudioContentInfo::SetTitle(const String& title) { return SetText(GetRecord().title, title); }
result AudioContentInfo::SetArtist(const String& artist) { return SetText(GetRecord().artist, artist); }
result AudioContentInfo::SetAlbumName(const String& album) { return SetText(GetRecord().album, album); }
result AudioContentInfo::SetGenre(const String& genre) { return SetText(GetRecord().genre, genre); }

String VideoContentInfo::GetTitle() const { return Text(GetRecord().title); }
String VideoContentInfo::GetArtist() const { return Text(GetRecord().artist); }
int VideoContentInfo::GetWidth() const { return GetRecord().width; }
int VideoContentInfo::GetHeight() const { return GetRecord().height; }
int VideoContentInfo::GetBitrate() const { return GetRecord().bitrate; }
long VideoContentInfo::GetDuration() const { return GetRecord().durationMs; }

}}  // namespace Qel::Content

namespace Qel { namespace Content { namespace Internal {

// Types without a class of their own, CONTENT_TYPE_UNKNOWN included, become OtherContentInfo. The
// whole record, with its type, then overwrites the one the constructor made. The caller owns the
// returned object.
ContentInfo* NewContentInfoN(const ContentRecord& record) {
    ContentInfo* info = nullptr;
    switch (record.type) {
        case CONTENT_TYPE_IMAGE: info = new ImageContentInfo(); break;
        case CONTENT_TYPE_AUDIO: info = new AudioContentInfo(); break;
        case CONTENT_TYPE_VIDEO: info = new VideoContentInfo(); break;
        default: info = new OtherContentInfo(); break;
    }
    info->GetRecord() = record;
    return info;
}

}}}  // namespace Qel::Content::Internal
