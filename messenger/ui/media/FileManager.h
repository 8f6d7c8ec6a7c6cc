#pragma once
// The media file store of one open chat room: the folders where the chat's
// media live, how received and sent files are named, media and MIME types
// from extensions, the storage check before a download, moving a received
// file into the handset's media folders and back out, and the one-time
// flags of the attachment menu's warnings. Main thread.
//
// Media types: 1 picture, 2 video, 3 sound, 4 calendar entry, 5 contact
// card, 6 location. Pictures, videos and sounds a user saves land in the
// handset's media folders; the chat keeps thumbnails, map pictures,
// calendar entries and contact cards in its own folders under
// "/Home/Share/Media/<chatNo>/"; downloads of full-size media wait in the
// shared Temp folder until they are saved.
//
// Transfers: two lanes per store, each with its running entry first and one
// server request out at a time: the user's transfers (uploads, full-size
// downloads) and, beside them, the thumbnails and map pictures nobody waits
// for, which go on the request queue's background lane, so that a held
// thumbnail never holds a transfer or another call of the user; results and
// progress go to the event target as user events (ids below). A thumbnail
// or map picture that fails opens no box (nobody asked for it; its row
// keeps the empty picture); one an outage made miss (no answer, a 5xx, no
// room for it) is asked again by itself while the store lives, as
// MissedFetches says, and its row hears of it as of any other; the room
// opened again asks anew for what its rows lack.

#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

#include "IHttpCallBack.h"
#include "MissedFetches.h"
#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/String.h"
#include "Qel/Graphics/Dimension.h"

namespace Qel { namespace Media { class Image; } }
namespace Qel { namespace Ui { class Control; } }

class GetHttpContent;

class FileManager : public IHttpCallBack {
public:
    using String = Qel::Base::String;

    enum MediaType { MEDIA_PICTURE = 1, MEDIA_VIDEO = 2, MEDIA_SOUND = 3, MEDIA_CALENDAR = 4, MEDIA_CONTACT = 5,
                     MEDIA_LOCATION = 6 };
    static constexpr long long VIDEO_STORAGE_NEEDED = 3145728, OTHER_STORAGE_NEEDED = 1048576;
    static constexpr unsigned long MESSAGE_BOX_MS = 4000;
    static constexpr int MAX_UPLOAD_WIDTH = 1024, MAX_UPLOAD_HEIGHT = 768, MIN_THUMBNAIL_EDGE = 30,
                         MAP_PICTURE_EDGE = 100;
    static constexpr long long REENCODE_FILE_SIZE = 1048576;
    // The file was saved to the handset's media folder: [path, media type, msgNo].
    static constexpr long EVENT_SAVED_TO_MEDIA = 181822;

    FileManager() = default;
    ~FileManager() override = default;
    // Points the store at the chat's folders (created on first use).
    void InitFolderPath(int chatNo);
    // Releases the store: at once, or after the reply that is still out
    // (which then reaches nobody).
    void AutoDelete();
    // The form that receives the store's user events; not owned.
    void SetEventTarget(Qel::Ui::Control* target) { __pEventTarget = target; }
    void OnReceiveNetN(long requestId, ResultBean* bean) override;

    // --- folders and paths ---
    static result IsDirExisting(const String& path);
    static result CreateDir(const String& path);
    // Creates the folder when it is missing.
    static result CheckDir(const String& path);
    // Appends the final folder of the media type to out; false (out kept)
    // when a chat folder cannot be made. Types outside 1-6 append nothing.
    bool GetSaveFolderPath(int mediaType, String& out, bool thumbnail);
    // The same for the folder a download is written to first.
    bool GetTempFolderPath(int mediaType, String& out, bool thumbnail);
    // out = the save folder + the file name of the media URL
    // ("http://server/file/sender/name"); false when the folder cannot be
    // made or the name is no plain file name.
    bool GetMediaPath(const String& mediaUrl, int mediaType, String& out, bool thumbnail);
    static bool Search_FileExisting(const String& path);
    bool Search_FileExisting(const String& name, int mediaType);
    bool Search_ThumbnailImageFile(const String& name);
    bool Search_RealSizeImageFile(const String& name);
    const String& GetImagesFolder() const { return __imagesFolder; }
    const String& GetTempFolder() const { return __tempFolder; }

    // --- file names ---
    static void GetTimeStamp(String& out);
    static void GetFileName(const String& path, String& out);
    static void GetFileName_NoExt(const String& path, String& out);
    // The upload name (time stamp + "." + lower-case extension) and MIME type.
    static void GetValue(const String& path, int mediaType, String& name, String& mimeType);
    // The same for a picture re-encoded as JPEG before the upload.
    static void GetChangeValue(const String& path, int mediaType, String& name, String& mimeType);
    // The local name of a download, made unique in its folder; false when
    // the names given are no plain file names.
    bool GetSaveFileName(const String& serverName, const String& displayName, String& out, bool thumbnail,
                         int mediaType);
    // One path element: not empty, ".", "..", and no separator, NUL or
    // control character.
    static bool IsPlainName(const String& name);

    // --- type tables ---
    static bool GetMediaType(const String& path, int& mediaType);
    static bool MediaTypeTest(const String& path);
    static bool MediaTypeTest(const String& path, int& mediaType, String& extension);
    // Whether the extension belongs to the media type given in mediaType.
    static bool MediaTypeTest(const String& path, const int& mediaType);
    static bool GetMimeTypeFromURL(const String& url, String& mimeType);
    static bool CompareEXT(const String& a, const String& b);
    static String MimeType(int mediaType, const String& extension);

    // --- storage and files ---
    // Enough free storage for a download of the type.
    static bool HasAvailableInternalStorageSize(int mediaType);
    static result FileSave(const String& path, Qel::Base::ByteBuffer& data);
    static result FileRemove(const String& path);
    // Moves a received file into the handset's media folder of its type and
    // tells the event target (EVENT_SAVED_TO_MEDIA).
    result FileSaveToMediaFolder(const String& path, int mediaType, int msgNo);
    // Takes a saved file back out of the handset's media.
    result RemoveMediaFile(const String& path, int mediaType);

    // --- pictures ---
    // The upload size of a picture within 1024 x 768 (or the box); 0 x 0
    // when it fits already.
    static void GetReSize(int width, int height, Qel::Graphics::Dimension& out);
    static void GetReSize(int width, int height, int maxWidth, int maxHeight, Qel::Graphics::Dimension& out);
    // The bytes to upload for a picture file: shrunk into 1024 x 768 when
    // larger, re-encoded when the file is over 1 MB, as JPEG turned upright
    // for a JPEG photo. changed false (and out untouched): send the file
    // as it is.
    static result PrepareForUpload(long long fileSize, const String& path, Qel::Base::ByteBuffer& out, bool& changed);
    // Turns JPEG bytes upright by the EXIF orientation of the file at path;
    // takes encoded unless no turn is needed (rotated false). size gets
    // the turned size.
    static result ImageRotate(const String& path, Qel::Media::Image* codec, Qel::Base::ByteBuffer* encoded,
                              Qel::Graphics::Dimension& size, Qel::Base::ByteBuffer& out, bool& rotated);
    // A picture with an edge under 30 pixels, raised to 30, as JPEG bytes.
    static result ThumbnailImageSizeTestAndReSave(const String& path, Qel::Base::ByteBuffer& out, bool& resized);
    // The same applied to a received thumbnail file in place.
    static result DownLoadThumbnailImageSizeTest(const String& path);
    // A JPEG copy of source shrunk into the box; nothing when it fits.
    static result ImageReSizeAndSave(int maxWidth, int maxHeight, const String& source, const String& destination);

    // --- transfers ---
    // One queue entry.
    struct FILE_LOAD {
        bool active = true;
        bool thumbnail = false;
        int requestId = 0;
        int direction = 0;   // 0 upload, 1 download
        int msgNo = 0;
        int mediaType = 0;
        int size = 0;
        String name;    // upload: the local path; download: the media URL; map: the location
        String extra;   // download: the local name hint; map: the file name
    };
    // A failure already retried for the running transfer.
    struct RETRY_INFO {
        int part = 0, kind = 0, count = 0, status = 0;
    };
    static constexpr long EVENT_UPLOAD_DONE = 7471, EVENT_DOWNLOAD_FAILED = 7472, EVENT_PROGRESS = 181818,
                          EVENT_MAP_DONE = 181819, EVENT_FILE_STORED = 181820, EVENT_THUMBNAIL_DONE = 181821;
    static constexpr int PART_SIZE = 194560, STATUS_RETRY_SERVER = 777, MAX_777_RETRIES = 3;
    static constexpr long long MAX_UPLOAD_OTHER = 3145728;
    // Largest download body accepted per media type (index 1-6; 0 for thumbnails and map pictures).
    static long long MaxDownloadBytes[7];
    // More file-server hosts ("host[:port]" joined by ",") besides the
    // looked-up ones and those that answered this installation's uploads.
    static String ExtraFileHosts;

    // Queues the upload of a local file, started at once when the queue is
    // empty; accepted = 1 when queued. False when refused (a box was shown).
    bool UpLoadFiles(Qel::Ui::Control* eventTarget, const String& path, int mediaType, int msgNo, int& accepted);
    // Queues a download (a thumbnail for a picture of size 100, 239 or 49).
    int DownLoadFiles(Qel::Ui::Control* eventTarget, const String& mediaUrl, int msgNo, int size,
                      const String& mediaPath, int mediaType);
    // Queues the map picture of a location ("lat,lon"); without room for
    // it, told in the storage words and asked again once there is room.
    bool GetGeoTagThumbnail(Qel::Ui::Control* eventTarget, const String& location, int msgNo);
    // Cancels the message's entries; a running one is dropped when its reply comes.
    void StopFileLoad(int msgNo);
    // Lifts the pause after a full-size download and starts the next transfer
    // (the thumbnails do not pause).
    void ReStartFileLoad();
    void OnProgressNet(long requestId, long long current, long long total) override;
    // Shrinks or re-encodes a picture and uploads the prepared bytes; sent
    // false with E_SUCCESS: upload the file unchanged.
    result ImageSizeTestAndSend(long long fileSize, const String& path, int mediaType, bool& sent);
    // The next request id: the last 8 digits of the tick count, above the last one.
    static long GetRequestID();
    // Whether host ("name[:port]") is a file server of the messenger.
    static bool IsFileServerHost(const String& host);
    // The upload reply as a host: letters, digits, ".", "-", an optional port 1-65535.
    static bool IsUploadReplyHost(const String& text);
    // "lat,lon" with two decimal numbers within +-90 and +-180.
    static bool IsLocationText(const String& text);
    // A received body within the cap of its media type; a picture whose
    // header declares more than 8192 pixels an edge or 40 million in all
    // is refused before anything decodes it.
    static bool AcceptableBody(const GetHttpContent& reply, int mediaType, bool thumbnail);
    // The entries of both lanes: the transfers, then the thumbnails.
    int GetQueueCount() const { return static_cast<int>(__transfers.queue.size() + __fetches.queue.size()); }
    const FILE_LOAD* GetQueueEntry(int index) const;
    bool IsPaused() const { return __bPaused; }
    bool IsBusy() const { return __transfers.busy || __fetches.busy; }

    // --- boxes and one-time warnings ---
    static void AfxMessageBox(const String& text, int timeoutMs = MESSAGE_BOX_MS);
    static bool VideoResolutionPopup_IsShow();
    static result VideoResolutionPopup_DoNotShow();
    static bool GPSAdPopup_IsShow();
    static result GPSAdPopup_DoNotShow();

protected:
    Qel::Ui::Control* __pEventTarget = nullptr;

private:
    // One lane of transfers: its entries, the running one first, and whether
    // its request is out.
    struct Lane {
        std::vector<std::unique_ptr<FILE_LOAD>> queue;
        bool busy = false;
    };
    // --- transfer steps ---
    int Insert_List(const String& name, int direction, int msgNo, int mediaType, bool thumbnail, int size,
                    const String& extra);
    bool IsInsertEnable(int msgNo, bool thumbnail) const;
    // The lane of an entry: thumbnails and map pictures, else the transfers.
    Lane& LaneOf(bool thumbnail) { return thumbnail ? __fetches : __transfers; }
    static FILE_LOAD* Head(Lane& lane);
    static void RemoveHead(Lane& lane);
    void InitVariables();
    void Post(long eventId, std::initializer_list<Qel::Base::Object*> elements);
    void SendEvent(int kind, bool ok, const String& text, int mediaType, int msgNo, bool thumbnail);
    void SendFailEvent(int kind, Lane& lane);
    void SendProgressEvent(int direction, int percent, int msgNo);
    bool Receive(const String& mediaUrl, bool thumbnail, int size, int requestId);
    bool ReceiveGeoTagThumbnail(const String& location, const String& format, int size, int requestId);
    // Starts the head of the thumbnails' lane when it is idle.
    void AutoFetch();
    // The end of a thumbnail's or map picture's fetch: one an outage made
    // miss is kept to be asked again.
    void FetchEnded(const FILE_LOAD& entry, MissedFetches::Outcome outcome);
    // A thumbnail's or map picture's entry that was not queued.
    static FILE_LOAD FetchEntry(const String& name, int msgNo, int mediaType, int size, const String& extra);
    // Queues a missed one again (the key is its message number); false when
    // it cannot go now.
    bool AskAgain(const String& key);
    void GetFilePart(long long size);
    bool SendUpload(long requestId, Qel::Base::ByteBuffer* bytes, const String& size, const String& part);
    String PartText() const;
    bool SendCurrentPart(long requestId);
    bool AutoSend(const String& path, int mediaType);
    void AutoUpDown();
    // Whether the failure of the running part may be tried again (777: three
    // more times, anything else once), noting the attempt.
    bool Retry(int kind, int status);
    void ResponseFileUpload(GetHttpContent* reply);
    void ResponseFileDownload(GetHttpContent* reply, Lane& lane);
    void ResponseGeoTagDownload(GetHttpContent* reply);
    static void AfxErrorMsg(unsigned long status);
    // A download the storage has no room for: the user is told in the
    // storage words (of the thumbnails and map pictures, which nobody
    // asked for, once per room); the application goes on.
    void TellStorageFull(bool thumbnail);

    Lane __transfers;   // the user's uploads and full-size downloads
    Lane __fetches;     // thumbnails and map pictures
    std::unique_ptr<MissedFetches> __pMissed;     // made by the first miss
    std::map<int, FILE_LOAD> __missedEntries;     // the missed ones, by message
    std::vector<RETRY_INFO> __retries;
    bool __bClosing = false;
    bool __bPaused = false;
    bool __bThumbnailStorageTold = false;
    String __uploadName, __uploadContentType, __firstPartReply;
    bool __bMultiPart = false;
    int __nPartCount = 0, __nCurrentPart = 0;
    long long __nTotalSize = 0;
    int __nPartSize = 0;
    std::unique_ptr<Qel::Base::ByteBuffer> __pWholeFile;

    String __imagesFolder, __videosFolder, __soundsFolder, __calendarFolder, __contactFolder, __thumbnailFolder,
        __geoTagFolder, __tempFolder;
};
