// Thumbnails of image, video and map contents: the in-memory cache with its
// eviction, pending downloads, pictures missed for want of an answer and
// asked again, the image files beside each content, and decoding and
// scaling.

#include "content/PelagoContentManager.h"

#include <algorithm>

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Io/Directory.h"
#include "Qel/Io/File.h"
#include "Qel/Media/GifDecoder.h"
#include "Qel/Media/Image.h"
#include "app/Pelago.h"
#include "nimbo/NimboUtil.h"
#include "service/Waits.h"

using Qel::Base::ByteBuffer;
using Qel::Base::String;
using Qel::Graphics::Bitmap;

namespace {

// Sent with a null argument list when the form should redraw as a whole, or with a list of one
// string, the row's cookie as text, when one row changed.
constexpr long kRefreshView = 7404;
// Sent when a download did not succeed. A picture that was stored is announced with kRefreshView
// instead.
constexpr long kImageRequestCompleted = 7999;
// In this mode LoadThumbnail checks that the .jpg file exists and decodes nothing into memory.
constexpr int kLargeImageMode = 8;
// The cookie of a download asked again by the engine: the shown form
// redraws as a whole when it comes.
constexpr int kWholeForm = -2;
// The gap between the two limits keeps eviction from running at each new picture: the 41st bitmap
// triggers it, and it stops at 32, so nine bitmaps go at once if enough of them are not in use.
constexpr int kEvictAbove = 40;
constexpr int kEvictTo = 32;
constexpr long long kThumbnailSpace = 1048576;
constexpr long long kLargeImageSpace = 4194304;
// The file written aside to learn whether the disk takes a picture again,
// of the picture's size within these bounds.
const wchar_t* const kRoomProbe = L"/Home/.picture-room";
// A picture of 300 bytes is probed with 4096 and one of 3,000,000 with 1048576, so for large
// pictures a passed probe is a hint rather than a promise. A picture refused again simply returns
// through UnstorePicture.
constexpr long long kRoomProbeLeast = 4096;
constexpr long long kRoomProbeMost = 1 << 20;
// Pictures beyond this many pixels are not decoded.
constexpr long long kMaxPixels = 40LL * 1000 * 1000;

// An empty suffix gives the base path, to which StorePicture appends .thumb and .jpg itself.
// Directory "/a/b" and id "c1" give "/a/b/c1".
String FileOf(const String& directory, const String& id, const wchar_t* suffix)
{
    String path(directory);
    path.Append(L"/");
    path.Append(id);
    path.Append(suffix);
    return path;
}

// Makes the folder a picture's files go in: freeing space may have removed
// it. What its making gave (a folder already there is no failure).
result FolderFor(const String& base)
{
    // For "/a/b/c1" the last slash is at 4 and the folder is "/a/b". A base with no slash, or with
    // just the leading one, has no folder to make and counts as success.
    int slash = -1;
    if (IsFailed(base.LastIndexOf(L'/', base.GetLength() - 1, slash)) || slash <= 0) return E_SUCCESS;
    String folder;
    base.SubString(0, slash, folder);
    if (Qel::Io::File::IsFileExist(folder)) return E_SUCCESS;
    return Qel::Io::Directory::Create(folder, true);
}

// The order of both thumbnails_ and downloads_. Each binary search and insertion on them relies on
// it, so a different comparison in one place would make ids impossible to find.
bool Less(const String& a, const String& b) { return String::Compare(a, b) < 0; }

// "scheme://host:port" of an address, as pictures of one host are told apart.
std::string HostOf(const String& url)
{
    const std::string text = url.ToUtf8();
    const size_t scheme = text.find("://");
    if (scheme == std::string::npos) return text;
    return text.substr(0, text.find('/', scheme + 3));
}

// Null and empty bitmaps fail too. The product is taken in long long so that large sides cannot
// overflow int: 8000 x 5000 is exactly the limit and passes. The caller still owns a bitmap turned
// down here and has to delete it.
bool Decodable(const Bitmap* bitmap)
{
    return bitmap && bitmap->GetWidth() > 0 && bitmap->GetHeight() > 0 &&
           static_cast<long long>(bitmap->GetWidth()) * bitmap->GetHeight() <= kMaxPixels;
}

}  // namespace

// The pointer leads into the vector, so it holds until an entry is inserted (LoadThumbnail) or
// erased (ForgetPictures). Don't keep it across either.
PelagoContentManager::ThumbnailEntry* PelagoContentManager::FindThumbnail(const String& id)
{
    auto at = std::lower_bound(thumbnails_.begin(), thumbnails_.end(), id,
                               [](const ThumbnailEntry& e, const String& key) { return Less(e.id, key); });
    return at != thumbnails_.end() && at->id == id ? &*at : nullptr;
}

// Takes ownership of the bitmap and frees the one held before. thumbnailCount_ is the number of
// entries with a bitmap, so a bitmap must be set or dropped through here; replacing one by another
// leaves the count as it is.
void PelagoContentManager::SetThumbnailBitmap(ThumbnailEntry& entry, Bitmap* bitmap)
{
    if (!entry.bitmap && bitmap) ++thumbnailCount_;
    if (entry.bitmap && !bitmap) --thumbnailCount_;
    entry.bitmap.reset(bitmap);
}

// Goes through the entries in id order, not by age, and passes over those in use, so the count can
// stay above the limit while many are shown. An evicted entry keeps its place and its failure
// flags and loses just the bitmap.
void PelagoContentManager::EvictThumbnails()
{
    if (thumbnailCount_ <= kEvictAbove) return;
    for (ThumbnailEntry& entry : thumbnails_) {
        if (thumbnailCount_ <= kEvictTo) break;
        if (!entry.bitmap || entry.inUse != 0) continue;
        SetThumbnailBitmap(entry, nullptr);
        entry.skipLocal = false;   // the next load reads the file again
    }
}

// Looks in memory, then on disk, then at earlier failures and pending downloads, and last asks the
// network. True means the picture is at hand or its download was just requested; false means that
// it failed or is still awaited. The unnamed integer is not used.
bool PelagoContentManager::LoadThumbnail(const String& id, int, const String& directory, const String* url, int mode,
                                         int cookie, bool reload)
{
    ThumbnailEntry* entry = FindThumbnail(id);
    if (entry && entry->bitmap) return true;
    if (entry == nullptr) {
        auto at = std::lower_bound(thumbnails_.begin(), thumbnails_.end(), id,
                                   [](const ThumbnailEntry& e, const String& key) { return Less(e.id, key); });
        ThumbnailEntry fresh;
        fresh.id = id;
        entry = &*thumbnails_.insert(at, std::move(fresh));
    }
    if (reload) entry->skipLocal = false;
    // skipLocal remembers that the disk had nothing usable, which spares later calls the file
    // check. A reload or an eviction clears it.
    if (!entry->skipLocal) {
        if (mode == kLargeImageMode) {
            if (Qel::Io::File::IsFileExist(FileOf(directory, id, L".jpg"))) return true;
            entry->skipLocal = true;
        } else if (Qel::Io::File::IsFileExist(FileOf(directory, id, L".thumb"))) {
            Bitmap* bitmap = imageCodec_.DecodeN(FileOf(directory, id, L".thumb"), Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888);
            if (bitmap && !Decodable(bitmap)) {
                delete bitmap;
                bitmap = nullptr;
            }
            if (bitmap) {
                SetThumbnailBitmap(*entry, bitmap);
                EvictThumbnails();
                return true;
            }
            entry->skipLocal = true;
            // An unreadable file with no address to fetch from is final: the entry is marked
            // failed at once.
            if (url == nullptr) entry->failed = true;
        }
    }
    if (entry->failed) {
        // Shown again once its back-off passed: a picture its host never
        // answered is asked again now.
        if (PictureRetryDue(id)) RetryMissedPicture(id);
        // The room back-off is shared by the refused pictures, so showing one of them when it is
        // due has them all considered. The answer is still false, since the picture has yet to
        // come.
        if (entry->noRoom && roomBackOff_.Due(now_)) RetryDueUnstoredPictures();
        return false;
    }
    auto pending = std::lower_bound(downloads_.begin(), downloads_.end(), id,
                                    [](const DownloadRecord& d, const String& key) { return Less(d.id, key); });
    // A record still waiting keeps the same id from being queued twice. A failed one passes its
    // failure on to the entry and is removed.
    if (pending != downloads_.end() && pending->id == id) {
        if (!pending->failed) return false;
        entry->failed = true;
        downloads_.erase(pending);
        return false;
    }
    // Without an address there is nothing to wait for.
    if (url == nullptr || url->IsEmpty()) {
        entry->failed = true;
        return false;
    }
    DownloadRecord record{id, *url, directory, false, cookie};
    // The position found by the search above is still valid, as downloads_ has not changed since,
    // and inserting there keeps the vector sorted.
    pending = downloads_.insert(pending, record);
    return RequestHTTP(*pending);
}

// Tells whether the id has an entry at all, so true can come with a null bitmap. The bitmap stays
// owned by the entry; the mark set here keeps eviction off it until CancelLoad or CancelAll.
bool PelagoContentManager::LookupThumbnail(const String& id, Bitmap*& bitmap, bool& failed)
{
    bitmap = nullptr;
    failed = false;
    ThumbnailEntry* entry = FindThumbnail(id);
    if (entry == nullptr) return false;
    // Zero means not in use, so a clock still at 0 is recorded as 1.
    entry->inUse = now_ == 0 ? 1 : now_;
    bitmap = entry->bitmap.get();
    failed = entry->failed;
    return true;
}

// Removes the in-use mark and nothing else: a running download goes on, and the bitmap stays until
// an eviction takes it.
void PelagoContentManager::CancelLoad(const String& id)
{
    if (ThumbnailEntry* entry = FindThumbnail(id)) entry->inUse = 0;
}

void PelagoContentManager::CancelAll()
{
    for (ThumbnailEntry& entry : thumbnails_) entry.inUse = 0;
}

// A completion that arrives inside RequestImage can erase the record from downloads_, which leaves
// the reference dangling. Hence the address is copied first, and neither this method nor its
// callers touch the record afterwards.
bool PelagoContentManager::RequestHTTP(DownloadRecord& record)
{
    if (!imageRequest_) {
        imageRequest_ = std::make_unique<Nimbo::Data::Requests::CImageRequest>();
        imageRequest_->AddRequestEventListener(*this);
    }
    String url = record.url;   // the queue may call back before this returns
    imageRequest_->RequestImage(url);
    return true;
}

// Takes ownership of the result, which is freed on each way out. The waiting records are settled
// before the host is judged, so that pictures missed in this round are already listed when the
// host's back-off is started or ended.
void PelagoContentManager::OnImgRequestCompleted(bool succeeded, Nimbo::Data::Requests::ImageRequestResult* result)
{
    std::unique_ptr<Nimbo::Data::Requests::ImageRequestResult> outcome(result);
    if (!outcome || !outcome->url) return;
    if (!succeeded && pApp) pApp->SendUserEventToActiveForm(kImageRequestCompleted, nullptr);
    // Contents that share one picture address wait for the same download:
    // each of them learns how it went (a failed record stays until its row
    // asks again, so it is passed over here).
    for (;;) {
        // Searched from the start on each pass, because CompleteDownload changes downloads_ and
        // makes iterators invalid. The loop moves on because each record handled is either erased
        // or marked failed.
        auto record = std::find_if(downloads_.begin(), downloads_.end(),
                                   [&](const DownloadRecord& d) { return !d.failed && d.url == *outcome->url; });
        if (record == downloads_.end()) break;
        CompleteDownload(record, succeeded, outcome->answered, outcome->body.get());
    }
    // A refusal is an answer too: the host can be reached, so its other missed pictures are worth
    // asking for.
    if (succeeded || outcome->answered)
        PictureHostAnswered(*outcome->url);
    else
        PictureHostSilent(*outcome->url);   // also when no record waited for it
}

// Keeps a copy of the record, one per id, so the address and folder outlast the entry in
// downloads_. It must be listed before PictureHostSilent runs, which ignores hosts without a
// missed picture.
void PelagoContentManager::MissPicture(const DownloadRecord& record)
{
    if (!IsMissedPicture(record.id)) missedPictures_.push_back(record);
    PictureHostSilent(record.url);
}

void PelagoContentManager::PictureHostSilent(const String& url)
{
    const std::string host = HostOf(url);
    if (std::none_of(missedPictures_.begin(), missedPictures_.end(),
                     [&](const DownloadRecord& d) { return HostOf(d.url) == host; }))
        return;
    PictureBackOff& backOff = pictureBackOffs_[host];
    // A wait is already running, so several failures of one host in a row count as one and don't
    // lengthen it. With a first delay of F, unanswered retries wait F, 2F, 4F and so on up to the
    // longest.
    if (backOff.retryAt != 0) return;
    backOff.delay = backOff.delay == 0 ? Waits::kPictureRetryFirstS
                                       : std::min(2 * backOff.delay, Waits::kPictureRetryLongestS);
    backOff.retryAt = now_ + backOff.delay;
}

void PelagoContentManager::PictureHostAnswered(const String& url)
{
    const std::string host = HostOf(url);
    pictureBackOffs_.erase(host);   // its back-off starts over
    // The ids are copied out first because RetryMissedPicture erases from missedPictures_, which
    // would break a loop over it.
    std::vector<String> ids;
    for (const DownloadRecord& missed : missedPictures_)
        if (HostOf(missed.url) == host) ids.push_back(missed.id);
    for (const String& id : ids) RetryMissedPicture(id);
}

bool PelagoContentManager::IsMissedPicture(const String& id) const
{
    return std::any_of(missedPictures_.begin(), missedPictures_.end(),
                       [&](const DownloadRecord& d) { return d.id == id; });
}

bool PelagoContentManager::PictureRetryDue(const String& id) const
{
    auto missed = std::find_if(missedPictures_.begin(), missedPictures_.end(),
                               [&](const DownloadRecord& d) { return d.id == id; });
    if (missed == missedPictures_.end()) return false;
    auto backOff = pictureBackOffs_.find(HostOf(missed->url));
    return backOff != pictureBackOffs_.end() && backOff->second.Due(now_);
}

// The id is taken by value so that it outlives the erased record. A picture whose entry is gone is
// dropped from the list and not fetched.
void PelagoContentManager::RetryMissedPicture(String id)
{
    auto missed = std::find_if(missedPictures_.begin(), missedPictures_.end(),
                               [&](const DownloadRecord& d) { return d.id == id; });
    if (missed == missedPictures_.end()) return;
    DownloadRecord record = *missed;
    missedPictures_.erase(missed);
    ThumbnailEntry* entry = FindThumbnail(id);
    if (entry == nullptr) return;
    // The host's back-off waits for this one's outcome.
    auto backOff = pictureBackOffs_.find(HostOf(record.url));
    // Zero allows PictureHostSilent to start a new wait if this attempt goes unanswered too. The
    // delay is kept, so that wait is twice as long.
    if (backOff != pictureBackOffs_.end()) backOff->second.retryAt = 0;
    AskAgain(*entry, record);
}

// Shared by the retries of missed and of unstored pictures. It clears the failure flags, replaces
// whatever record the id still has, and queues the new one. The failed mark must be reset, as
// OnImgRequestCompleted passes over failed records.
void PelagoContentManager::AskAgain(ThumbnailEntry& entry, DownloadRecord record)
{
    entry.failed = false;
    entry.noRoom = false;
    auto pending = std::lower_bound(downloads_.begin(), downloads_.end(), record.id,
                                    [](const DownloadRecord& d, const String& key) { return Less(d.id, key); });
    if (pending != downloads_.end() && pending->id == record.id) pending = downloads_.erase(pending);
    record.failed = false;
    record.cookie = kWholeForm;
    pending = downloads_.insert(pending, record);
    RequestHTTP(*pending);
}

void PelagoContentManager::RetryDueMissedPictures()
{
    // Each host whose back-off passed: one of its pictures, a shown one
    // when there is one; the host's answer to it brings the rest.
    std::vector<String> due;
    // The picks are gathered first and asked for afterwards, since a retry changes missedPictures_
    // and may, through a completion, erase from pictureBackOffs_ as well.
    for (const auto& [host, backOff] : pictureBackOffs_) {
        if (!backOff.Due(now_)) continue;
        const DownloadRecord* pick = nullptr;
        for (const DownloadRecord& d : missedPictures_) {
            if (HostOf(d.url) != host) continue;
            const ThumbnailEntry* entry = FindThumbnail(d.id);
            // A picture in use ends the search; otherwise the first one listed for the host is
            // kept. With a hidden and b shown, b is asked for.
            if (entry && entry->inUse != 0) {
                pick = &d;
                break;
            }
            if (pick == nullptr) pick = &d;
        }
        if (pick) due.push_back(pick->id);
    }
    for (const String& id : due) RetryMissedPicture(id);
}

// Drops deleted contents from all four lists. Addresses are collected before the records go, and
// checked against downloads_ after, so that a record found then belongs to a content that stays.
void PelagoContentManager::ForgetPictures(const std::vector<String>& ids)
{
    auto deleted = [&](const String& id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    std::vector<String> urls;
    for (const DownloadRecord& d : downloads_)
        if (deleted(d.id)) urls.push_back(d.url);
    for (const DownloadRecord& d : missedPictures_)
        if (deleted(d.id)) urls.push_back(d.url);
    std::erase_if(downloads_, [&](const DownloadRecord& d) { return deleted(d.id); });
    std::erase_if(missedPictures_, [&](const DownloadRecord& d) { return deleted(d.id); });
    std::erase_if(unstoredPictures_, [&](const UnstoredPicture& u) { return deleted(u.record.id); });
    std::erase_if(thumbnails_, [&](ThumbnailEntry& e) {
        if (!deleted(e.id)) return false;
        // Clearing the bitmap through the setter keeps thumbnailCount_ right; erasing the entry
        // alone would leave it too high.
        SetThumbnailBitmap(e, nullptr);
        return true;
    });
    // A queued address no other content waits for is not fetched; one
    // being fetched ends with no record to take it (nothing is written).
    for (const String& url : urls) {
        if (std::any_of(downloads_.begin(), downloads_.end(), [&](const DownloadRecord& d) { return d.url == url; }))
            continue;
        if (imageRequest_) imageRequest_->Forget(url);
    }
}

// Settles one record. Success, or an entry that is gone, erases it; failure leaves it in
// downloads_ marked failed. The iterator must not be used by the caller afterwards.
void PelagoContentManager::CompleteDownload(std::vector<DownloadRecord>::iterator record, bool succeeded,
                                            bool answered, const ByteBuffer* body)
{
    ThumbnailEntry* entry = FindThumbnail(record->id);
    if (entry == nullptr) {
        downloads_.erase(record);
        return;
    }
    ValidateFreeSpace(kThumbnailSpace);
    Qel::Io::Directory::Create(record->directory, true);
    Bitmap* bitmap = nullptr;
    result written = E_SUCCESS;
    bool decoded = succeeded && StorePicture(body, bitmap, FileOf(record->directory, record->id, L""), true, written);
    // The bitmap can be set even on failure, when the picture decoded but its file was not
    // written, so it is deleted here. What follows depends on the cause: no answer leads to
    // MissPicture, a failed write to UnstorePicture, and a refusal or undecodable bytes just stay
    // failed.
    if (!decoded || bitmap == nullptr) {
        delete bitmap;
        record->failed = true;
        entry->failed = true;
        // No answer at all (not a refusal, nor a picture that does not
        // decode): asked again on its back-off or once its host answers.
        if (!succeeded && !answered) MissPicture(*record);
        if (succeeded && IsFailed(written)) {
            // The disk would not take it: said so, and asked again once a
            // write passes. The shown form redraws it as it stands now.
            entry->noRoom = written == E_STORAGE_FULL;
            // The size of the downloaded body is kept as the measure for the later probe. Any
            // failed write is queued for a retry, while noRoom is set for a full disk alone.
            UnstorePicture(*record, body ? body->GetLimit() : 0);
            if (pApp) pApp->SendUserEventToActiveForm(kRefreshView, nullptr);
        }
        return;
    }
    SetThumbnailBitmap(*entry, bitmap);
    entry->failed = false;
    entry->noRoom = false;
    EvictThumbnails();
    // Copied because the record is erased on the next line.
    const int cookie = record->cookie;
    downloads_.erase(record);
    if (cookie == kWholeForm) {
        if (pApp) pApp->SendUserEventToActiveForm(kRefreshView, nullptr);
    } else {
        // The shown form learns which row to redraw: the cookie, as text.
        auto* args = new Qel::Base::Collection::ArrayList();
        args->Construct(1);
        String text;
        text.Append(cookie);
        args->Add(new String(text));
        if (pApp) pApp->SendUserEventToActiveForm(kRefreshView, args);
        // The list and its string are freed here, after the event call has returned.
        args->RemoveAll(true);
        delete args;
    }
    PictureStored();   // a write passed: those the disk refused go again
}

// For callers that need no reason for a failure: the write result is dropped and the two unnamed
// integers are ignored. As in StorePicture, the bitmap belongs to the caller and can be set even
// when this returns false.
bool PelagoContentManager::DecodeThumbnail(const ByteBuffer* bytes, Bitmap*& bitmap, const String& base, bool large,
                                           int, int)
{
    result written = E_SUCCESS;
    return StorePicture(bytes, bitmap, base, large, written);
}

// Decodes the bytes and writes base.thumb and, if large is set, base.jpg. False with written at
// success means the bytes gave no picture; false with written failed means the .jpg could not be
// stored, and then the bitmap is still handed over.
bool PelagoContentManager::StorePicture(const ByteBuffer* bytes, Bitmap*& bitmap, const String& base, bool large,
                                        result& written)
{
    written = E_SUCCESS;
    bitmap = nullptr;
    if (bytes == nullptr) return false;
    Qel::Media::ImageFormat format = Qel::Media::Image::GetImageFormat(*bytes);
    // Covers bytes of unknown kind as well, since those are tried as a GIF below. For these the
    // .jpg is made from the bitmap already decoded, with no second decoding.
    bool gif = format == Qel::Media::IMG_FORMAT_NONE || format == Qel::Media::IMG_FORMAT_GIF;
    if (format == Qel::Media::IMG_FORMAT_NONE) {
        // Bytes of no known kind are tried as a GIF, as the first frame.
        Qel::Media::GifDecoder gifDecoder;
        // The decoder serves as a test: bytes it does not accept are given up, and the decoding
        // itself is left to imageCodec_.
        if (IsFailed(gifDecoder.Construct(*bytes, Qel::Media::MEDIA_PIXEL_FORMAT_BGRA8888))) return false;
        format = Qel::Media::IMG_FORMAT_GIF;
    }
    bitmap = imageCodec_.DecodeN(*bytes, format, Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888);
    if (!Decodable(bitmap)) {
        delete bitmap;
        bitmap = nullptr;
        return false;
    }
    ValidateFreeSpace(kThumbnailSpace);
    String thumbPath(base);
    thumbPath.Append(L".thumb");
    // A thumbnail the disk refused is only missed on disk: the next start
    // fetches it again.
    const result folder = FolderFor(base);
    imageCodec_.EncodeToFile(*bitmap, Qel::Media::IMG_FORMAT_JPG, thumbPath, true);
    if (!large) return true;
    String largePath(base);
    largePath.Append(L".jpg");
    if (gif) {
        written = imageCodec_.EncodeToFile(*bitmap, Qel::Media::IMG_FORMAT_JPG, largePath, true);
        // When the folder could not be made either, its result replaces that of the write, being
        // the cause. A full disk met while making the folder thus still reaches CompleteDownload
        // as E_STORAGE_FULL.
        if (IsFailed(written) && IsFailed(folder)) written = folder;
        return !IsFailed(written);
    }
    int width = 456, height = 490;
    // Width and height go in as the 456 x 490 box and come back as the size to decode at.
    SourceToContent(bitmap->GetWidth(), bitmap->GetHeight(), width, height);
    std::unique_ptr<Bitmap> big(imageCodec_.DecodeN(*bytes, format, Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888, width,
                                                    height));
    // A failed second decoding still counts as success: the thumbnail bitmap is there, but no .jpg
    // is written.
    if (!big) return true;
    ValidateFreeSpace(kLargeImageSpace);
    // Repeated because the call just above frees space again and may have taken the folder with
    // it.
    const result folderAgain = FolderFor(base);
    written = imageCodec_.EncodeToFile(*big, Qel::Media::IMG_FORMAT_JPG, largePath, true);
    if (IsFailed(written) && IsFailed(folderAgain)) written = folderAgain;
    return !IsFailed(written);
}

// Both flags are needed: noRoom alone tells nothing once the picture is asked for again, and
// failed alone covers other causes.
bool PelagoContentManager::IsPictureRefusedForRoom(const String& id) const
{
    auto at = std::lower_bound(thumbnails_.begin(), thumbnails_.end(), id,
                               [](const ThumbnailEntry& e, const String& key) { return Less(e.id, key); });
    return at != thumbnails_.end() && at->id == id && at->failed && at->noRoom;
}

String PelagoContentManager::PictureNotStoredText()
{
    const String notice = Nimbo::Util::GetStringRes(String(L"IDS_AMBR_POP_NOT_ENOUGH_STORAGE"));
    // Keeps the first sentence of the notice. "No room. Free some." has its dot at 7, so 8
    // characters are taken: "No room." Without a dot the whole notice is returned.
    int dot = -1;
    if (IsFailed(notice.IndexOf(String(L"."), 0, dot)) || dot < 0) return notice;
    String head;
    notice.SubString(0, dot + 1, head);
    return head;
}

// One item per id: a repeated refusal updates the size and keeps the first record. A wait already
// running is left alone, so further refusals don't postpone the retry.
void PelagoContentManager::UnstorePicture(const DownloadRecord& record, long long bytes)
{
    auto known = std::find_if(unstoredPictures_.begin(), unstoredPictures_.end(),
                              [&](const UnstoredPicture& u) { return u.record.id == record.id; });
    if (known == unstoredPictures_.end())
        unstoredPictures_.push_back({record, bytes});
    else
        known->bytes = bytes;
    if (roomBackOff_.retryAt != 0) return;
    if (roomBackOff_.delay == 0) roomBackOff_.delay = Waits::kPictureRetryFirstS;
    roomBackOff_.retryAt = now_ + roomBackOff_.delay;
}

void PelagoContentManager::PictureStored()
{
    // Reset before the retries, so that a picture refused again starts from the first delay. No
    // probe is needed, as a real write has just passed. The ids are copied because each retry
    // erases from the list.
    roomBackOff_ = PictureBackOff();
    std::vector<String> ids;
    for (const UnstoredPicture& u : unstoredPictures_) ids.push_back(u.record.id);
    for (const String& id : ids) RetryUnstoredPicture(id);
}

// Can be called ahead of the back-off, which it neither checks nor changes; the probe decides
// whether anything is asked for.
void PelagoContentManager::RoomMayBeBack() { AskUnstoredPicturesIfRoom(); }

void PelagoContentManager::RetryDueUnstoredPictures()
{
    if (!roomBackOff_.Due(now_)) return;
    // With no pictures waiting, the clock stays at 0, and the next UnstorePicture starts it again.
    roomBackOff_.retryAt = 0;
    if (unstoredPictures_.empty()) return;
    AskUnstoredPicturesIfRoom();
    // Longer while the disk stays full (a picture stored starts it over).
    roomBackOff_.delay = std::min(2 * roomBackOff_.delay, Waits::kPictureRetryLongestS);
    roomBackOff_.retryAt = now_ + roomBackOff_.delay;
}

bool PelagoContentManager::AskUnstoredPicturesIfRoom()
{
    if (unstoredPictures_.empty()) return false;
    long long bytes = 0;
    // The probe is sized by the largest picture: 20,000 and 300,000 bytes give a probe of 300,000.
    // If it fails, none is asked for, not even the small ones.
    for (const UnstoredPicture& u : unstoredPictures_) bytes = std::max(bytes, u.bytes);
    if (!RoomForWrite(bytes)) return false;
    std::vector<String> ids;
    for (const UnstoredPicture& u : unstoredPictures_) ids.push_back(u.record.id);
    for (const String& id : ids) RetryUnstoredPicture(id);
    return true;
}

bool PelagoContentManager::RoomForWrite(long long bytes)
{
    const String probe(kRoomProbe);
    std::vector<char> zeros(static_cast<size_t>(std::clamp(bytes, kRoomProbeLeast, kRoomProbeMost)), 0);
    bool written = false;
    {
        Qel::Io::File file;
        // The flush is part of the test, since a buffered write may report a full disk only then.
        // The inner scope closes the file before it is removed, and it is removed after a failure
        // too, so that a partial probe does not take up space.
        written = !IsFailed(file.Construct(probe, String(L"w+"))) &&
                  !IsFailed(file.Write(zeros.data(), static_cast<int>(zeros.size()))) && !IsFailed(file.Flush());
    }
    Qel::Io::File::Remove(probe);
    return written;
}

void PelagoContentManager::RetryUnstoredPicture(String id)
{
    auto unstored = std::find_if(unstoredPictures_.begin(), unstoredPictures_.end(),
                                 [&](const UnstoredPicture& u) { return u.record.id == id; });
    if (unstored == unstoredPictures_.end()) return;
    DownloadRecord record = unstored->record;
    unstoredPictures_.erase(unstored);
    // The item has left the list by now. If the disk refuses the picture again, CompleteDownload
    // adds it anew; if its entry is gone, it is forgotten.
    if (ThumbnailEntry* entry = FindThumbnail(id)) AskAgain(*entry, record);
}

void PelagoContentManager::SourceToContent(int sourceWidth, int sourceHeight, int& width, int& height)
{
    // Widened before multiplying, as the product is used times 512 below.
    long long box = static_cast<long long>(width) * height;
    if (sourceWidth < width && sourceHeight < height) {
        width = sourceWidth;
        height = sourceHeight;
        return;
    }
    width = sourceWidth;
    height = sourceHeight;
    // Halving both sides keeps the proportions, apart from rounding. For a 456 x 490 box the bound
    // is 114,401,280 pixels: 4000 x 3000 is left as it is, while 20000 x 10000 becomes 10000 x
    // 5000.
    while (static_cast<long long>(width) * height > 512 * box) {
        width /= 2;
        height /= 2;
    }
}
