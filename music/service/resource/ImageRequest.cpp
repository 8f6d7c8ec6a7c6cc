/*
 * Takes a picture from its address to the record that shows it. A request is either answered from
 * memory or sent, and both ways end in RequestCompleted, where a null body stands for a picture
 * already cached and skips the decoding. A received body is measured, decoded through the resource
 * manager and stored under an id made from type and address. The same id is then written to the
 * record that key1 names.
 */
#include "resource/ImageRequest.h"

#include <string>

#include "data/DataManager.h"
#include "resource/Mp3BitmapIdTarget.h"
#include "resource/ResManager.h"
#include "util/Log.h"

using Qel::Base::ByteBuffer;
using Qel::Base::String;

#define LOG(type, ...) SONARA_LOG(type, "ImageRequest", __VA_ARGS__)

Mp3BitmapIdTarget* Mp3BitmapIdTarget::ms_pTarget = nullptr;

ImageRequest::ImageRequest(const RequestData& data, BaseRequestManager* manager)
    : BaseRequest(data, manager, false, false) {
    requestType_ = REQUEST_TYPE_IMAGE;
}

bool ImageRequest::Request() {
    if (data_.url.IsEmpty()) {
        LOG(LOG_TYPE_ERROR, "image url is null string !!");
        Fail(REQUEST_ERROR_GENERAL);   // reported and removed, so its slot is freed
        return false;
    }
    LOG(LOG_TYPE_DEBUG, "Image request : %ls", data_.url.GetPointer());
    return BaseRequest::Request(data_.url);
}

bool ImageRequest::AnswerFromMemory() {
    LOG(LOG_TYPE_DEBUG, "Check memory cache mode for image");
    ResManager* res = ResManager::ms_this;
    // The lookup also marks a cached picture as read, so a purge of unused pictures passes it over
    // until the next UpdateNetBitmapRefStatus.
    if (!res || !res->GetNetBitmap(ResManager::GenerateNetBitmapID(data_.imageType, data_.url))) return false;
    LOG(LOG_TYPE_DEBUG, "Use memory cached data for image");
    finished_ = true;
    if (!RequestCompleted(nullptr)) RequestErrorOccurred();
    NotifyRequestRemove();
    return true;
}

void ImageRequest::GetBitmapSize(int& width, int& height) const {
    int t = data_.imageType;
    bool large = t == 3 || t == 6 || t == 9 || t == 12;
    width = height = large ? 480 : 0;
}

Qel::Media::ImageFormat ImageRequest::GetBitmapFormat(const String& url) {
    std::string text = url.ToUtf8();
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    struct Entry { const char* suffix; Qel::Media::ImageFormat format; } entries[] = {
        {".jpg", Qel::Media::IMG_FORMAT_JPG},  {".jpeg", Qel::Media::IMG_FORMAT_JPG},
        {".png", Qel::Media::IMG_FORMAT_PNG},  {".gif", Qel::Media::IMG_FORMAT_GIF},
        {".bmp", Qel::Media::IMG_FORMAT_BMP},  {".tiff", Qel::Media::IMG_FORMAT_TIFF},
        {".wbmp", Qel::Media::IMG_FORMAT_WBMP}};
    for (const Entry& e : entries) {
        // The suffix may stand anywhere in the address, so "a.png?w=5" is still PNG. When several
        // occur, the order of the table decides, not their position.
        if (text.find(e.suffix) != std::string::npos) return e.format;
    }
    return Qel::Media::IMG_FORMAT_NONE;
}

bool ImageRequest::RequestCompleted(ByteBuffer* body) {
    if (!body) {
        SetNetBitmapID();
        return ReportCompleted();
    }
    // Tested before decoding, so an oversized body never reaches the codec.
    if (body->GetLimit() > kMaxImageBytes) {
        requestError_ = REQUEST_ERROR_BAD_REPLY;
        return false;
    }
    Qel::Media::ImageFormat format = GetBitmapFormat(data_.url);
    int width = 0, height = 0;
    GetBitmapSize(width, height);
    Qel::Graphics::Bitmap* bitmap =
        format == Qel::Media::IMG_FORMAT_NONE || !ResManager::ms_this
            ? nullptr
            : ResManager::ms_this->CreateBitmap(body, format, width, height, 0, true, true, Qel::Graphics::Color());
    if (!bitmap) {
        LOG(LOG_TYPE_ERROR, "Image format not supported (Url: %ls)", data_.url.GetPointer());
        requestError_ = REQUEST_ERROR_IMAGE_FORMAT;
        return false;
    }
    // SetBitmap takes the picture over and may delete it, so the pointer must not be used after
    // this call.
    SetBitmap(bitmap);
    return ReportCompleted();
}

void ImageRequest::RequestErrorOccurred() {
    if (cacheOn_) RemoveCacheFile(GetCacheKey());
    ReportError();
}

void ImageRequest::SetBitmap(Qel::Graphics::Bitmap* bitmap) {
    int t = data_.imageType;
    // SetNetBitmap returns true once it has taken the picture, even when it deleted it as a
    // duplicate; on false the picture is still owned here and has to be deleted. ms_this needs no
    // test because RequestCompleted gets a bitmap only through it.
    if (t < 1 || t > 12 || !ResManager::ms_this->SetNetBitmap(ResManager::GenerateNetBitmapID(data_.imageType, data_.url), bitmap)) {
        delete bitmap;
        return;
    }
    SetNetBitmapID();
}

// The types come in threes, one group for each kind of record, and key1 selects the record. When
// the data manager or the player is absent no id is written, but the picture stays cached.
void ImageRequest::SetNetBitmapID() {
    int t = data_.imageType;
    String id = ResManager::GenerateNetBitmapID(data_.imageType, data_.url);
    DataManager* d = DataManager::ms_this;
    if (t >= 1 && t <= 3 && d) d->SetAlbumBitmapID(data_.imageType, data_.key1, id);
    if (t >= 4 && t <= 6 && d) d->SetTrackBitmapID(data_.imageType, data_.key1, id);
    if (t >= 7 && t <= 9 && d) d->SetArtistBitmapID(data_.imageType, data_.key1, id);
    if (t >= 10 && t <= 12 && Mp3BitmapIdTarget::ms_pTarget)
        Mp3BitmapIdTarget::ms_pTarget->SetMp3BitmapID(data_.imageType, data_.key1, id);
}
