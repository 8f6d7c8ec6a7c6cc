#pragma once
// The media side of the chat room: owns the room's media file store and
// forwards uploads, downloads and the folder set-up to it, makes the local
// thumbnail of a picture the user sends, tells contact cards and calendar
// files from other media, and opens the phone's own applications (viewers,
// players, composers, browser) through application controls.

#include "Qel/Base/String.h"
#include <initializer_list>

#include "Qel/Base/Result.h"
#include "Qel/Media/ImageTypes.h"

class FileManager;
namespace Qel { namespace Graphics { class Bitmap; } }
namespace Qel { namespace Ui { class Control; } }

class ChatMeidaManager {
public:
    using String = Qel::Base::String;
    static constexpr int THUMBNAIL_EDGE = 100;

    ChatMeidaManager();
    // The store is released by AutoDelete, not here.
    virtual ~ChatMeidaManager() = default;
    void SetFileManager();
    FileManager* GetInstance() const { return __pFileManager; }
    // Releases the store (at once, or after its running transfer).
    void AutoDelete();
    void SetChatRoomNo(int chatNo);
    // 1 when the store took the upload, else -1.
    int UpLoadFile(int mediaType, const String& path, int msgNo, Qel::Ui::Control* listener);
    // size 100: the thumbnail-sized picture; 0: the full file. Always -1.
    int DownLoadFile(int mediaType, const String& url, int msgNo, int size, const String& mediaPath,
                     Qel::Ui::Control* listener);
    void StopFileLoad(int msgNo);
    void ReStartFileLoad();
    String GetFileName(const String& path) const;
    // The lower-case extension of a sendable file; empty without a store.
    String MediaTypeTest(const String& path) const;
    // The path of a new thumbnail (longer side at most 100 pixels, upright)
    // of the picture in the chat's thumbnail folder; empty on a failure,
    // whose cause goes to failure when given (E_STORAGE_FULL: the storage
    // did not take the file, nothing of it is left).
    String GetThumbnailImage(const String& path, int chatNo, result* failure = nullptr);
    // Asks the store for the map picture of a location message.
    void GetGPSThumbnail(Qel::Ui::Control* listener, const String& location, int msgNo);
    // The rotation the picture's orientation tag asks for.
    static Qel::Media::ImageRotationType SetImageMetaInfo(const String& path);
    // 5 contact card, 4 calendar entry, else the content's kind (1 image,
    // 2 video, 3 audio, 0 other).
    static int CheckFileAttribute(const String& path);
    static bool CheckFileExist(const String& path);
    static void DeleteThumbnail(const String& path);
    // The picture at its own size, or the default picture.
    static Qel::Graphics::Bitmap* GetDisplayImgPathN(const String& path);
    static String GetImageName(const String& path);

    // --- the phone's applications ---
    void AppControlImage(const String& path);
    void ContactAppControlViewVcard(const String& path);
    void CalendarAppControlView(const String& path);
    void MessageAppControlAudio(const String& path);
    void MessageAppControlVideo(const String& path);
    // kind 0 text, 1 picture, 2 video, 3 sound; recipients joined by ";".
    void MessageAppControlMMS(const String& content, const String& recipients, int kind);
    void MessageAppControlSmsSample(const String& text, const String& recipients);
    void MessageAppControlEmailSample(const String& address);
    void AppControlBrowser(const String& url);

private:
    // The phone's application, or the notice that it is not available.
    void Launch(const wchar_t* control, const wchar_t* operation, std::initializer_list<String> arguments);

    FileManager* __pFileManager = nullptr;
};
