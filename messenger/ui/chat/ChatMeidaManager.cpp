/*
 * Looks after the media of chat messages: it passes uploads and downloads to a file manager, makes
 * small upright pictures for the chat, and opens files or drafts in the phone's applications. The
 * file manager is made in the constructor and needs the chat number before it can set up its
 * folder paths. After AutoDelete it is gone for good, unless SetFileManager is called, and the
 * transfer calls do nothing. Thumbnails, file checks and application starts work without it.
 */
#include "ChatMeidaManager.h"

#include <memory>
#include <string>

#include "AppControlStarter.h"
#include "FileManager.h"
#include "FileUtil.h"
#include "QMRImageConverter.h"
#include "QMRSystemUtil.h"
#include "Qel/App/AppControl.h"
#include "Qel/App/AppControlConstants.h"
#include "Qel/App/AppManager.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Io/File.h"
#include "Qel/Media/Image.h"
#include "Qel/Media/ImageUtil.h"

using Qel::Base::ByteBuffer;
using Qel::Base::String;
using Qel::Graphics::Bitmap;
using Qel::Graphics::Dimension;
using namespace Qel::Media;

namespace {

// The comparison respects case, so callers list each spelling they accept: "vcf" and "VCF" match,
// "Vcf" does not.
bool EndsWith(const String& text, std::initializer_list<const char16_t*> tails) {
    const std::u16string& s = text.ToStdString();
    for (const char16_t* tail : tails) {
        std::u16string t(tail);
        if (s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0) return true;
    }
    return false;
}

}  // namespace

ChatMeidaManager::ChatMeidaManager() { SetFileManager(); }

void ChatMeidaManager::SetFileManager() { __pFileManager = new FileManager(); }

// The file manager is not deleted here; it is told to end through its own AutoDelete, and the
// pointer is dropped so that later calls find none.
void ChatMeidaManager::AutoDelete() {
    if (__pFileManager) __pFileManager->AutoDelete();
    __pFileManager = nullptr;
}

void ChatMeidaManager::SetChatRoomNo(int chatNo) {
    if (__pFileManager) __pFileManager->InitFolderPath(chatNo);
}

// A missing file manager and a refused upload both answer -1. Otherwise the number that
// UpLoadFiles wrote into accepted is returned.
int ChatMeidaManager::UpLoadFile(int mediaType, const String& path, int msgNo, Qel::Ui::Control* listener) {
    int accepted = -1;
    if (__pFileManager == nullptr || !__pFileManager->UpLoadFiles(listener, path, mediaType, msgNo, accepted))
        return -1;
    return accepted;
}

int ChatMeidaManager::DownLoadFile(int mediaType, const String& url, int msgNo, int size, const String& mediaPath,
                                   Qel::Ui::Control* listener) {
    if (__pFileManager) __pFileManager->DownLoadFiles(listener, url, msgNo, size, mediaPath, mediaType);
    return -1;
}

void ChatMeidaManager::StopFileLoad(int msgNo) {
    if (__pFileManager) __pFileManager->StopFileLoad(msgNo);
}

void ChatMeidaManager::ReStartFileLoad() {
    if (__pFileManager) __pFileManager->ReStartFileLoad();
}

String ChatMeidaManager::GetFileName(const String& path) const {
    String name;
    FileManager::GetFileName(path, name);
    return name;
}

// Returns the extension; the media type found along with it is dropped. Without a file manager the
// text is empty.
String ChatMeidaManager::MediaTypeTest(const String& path) const {
    String extension;
    int type = 0;
    if (__pFileManager) FileManager::MediaTypeTest(path, type, extension);
    return extension;
}

// Reads the orientation and changes nothing in the picture. The rotation stays 0 when the call
// writes none.
ImageRotationType ChatMeidaManager::SetImageMetaInfo(const String& path) {
    ImageRotationType rotation = IMAGE_ROTATION_0;
    FileUtil::GetExifOrientation(path, rotation);
    return rotation;
}

// Decodes the picture, turns it upright, shrinks it if needed and writes it to the chat's
// thumbnail folder. The answer is the path written, or an empty string on failure, with the reason
// in failure when the caller passes one.
String ChatMeidaManager::GetThumbnailImage(const String& path, int chatNo, result* failure) {
    result ignored = E_SUCCESS;
    result& why = failure ? *failure : ignored;
    // Set to failure first, so that each early return below reports one; only the final encoding
    // replaces it.
    why = E_FAILURE;
    ImageRotationType rotation = SetImageMetaInfo(path);
    String ext;
    Qel::Io::File::GetFileExtension(path).ToLower(ext);
    String folder(("/Home/Share/Media/" + std::to_string(chatNo) + "/Images/Thumbnail/").c_str());
    QMRSystemUtil::MakeDirectory(folder);
    // PNG and GIF keep their transparency in 32-bit pixels, and other pictures use 16-bit ones.
    // The bitmap and media formats must change together, because decoder, rotation and bitmap all
    // read the same bytes.
    const bool png = ext == String("png") || ext == String("gif");
    const auto bitmapFormat = png ? Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888 : Qel::Graphics::BITMAP_PIXEL_FORMAT_RGB565;
    const auto mediaFormat = png ? MEDIA_PIXEL_FORMAT_BGRA8888 : MEDIA_PIXEL_FORMAT_RGB565LE;
    Image codec;
    if (codec.Construct() != E_SUCCESS) return String();
    int width = 0, height = 0;
    std::unique_ptr<ByteBuffer> pixels(codec.DecodeToBufferN(path, bitmapFormat, width, height));
    if (!pixels) return String();
    ByteBuffer upright;
    // Turning a picture keeps its number of pixels, so a buffer of the same capacity is enough.
    if (upright.Construct(pixels->GetCapacity()) != E_SUCCESS) return String();
    if (rotation != IMAGE_ROTATION_0) {
        if (ImageUtil::Rotate(*pixels, upright, Dimension(width, height), rotation, mediaFormat) != E_SUCCESS)
            return String();
        // A quarter turn exchanges the sides: 4000 x 3000 becomes 3000 x 4000. Without the swap
        // the bitmap would be built with the wrong row length. A half turn keeps them.
        if (rotation != IMAGE_ROTATION_180) std::swap(width, height);
    } else {
        pixels->Rewind();
        if (upright.CopyFrom(*pixels) != E_SUCCESS) return String();
    }
    // The decoded pixels are no longer needed once the upright copy exists, and freeing them now
    // lowers the memory in use while the bitmap is made.
    pixels.reset();
    Bitmap bitmap;
    if (bitmap.Construct(upright, Dimension(width, height), bitmapFormat, Qel::Graphics::BUFFER_SCALING_NONE) !=
        E_SUCCESS)
        return String();
    // The longer side is brought to THUMBNAIL_EDGE and the other follows in proportion; an edge of
    // 200 would turn 4000 x 3000 into 200 x 150. Multiplying before dividing keeps the integer
    // division from losing the ratio. Square pictures take the second branch, and smaller ones are
    // never enlarged.
    if (width > height && width > THUMBNAIL_EDGE) {
        if (bitmap.Scale(Dimension(THUMBNAIL_EDGE, THUMBNAIL_EDGE * height / width)) != E_SUCCESS) return String();
    } else if (height > THUMBNAIL_EDGE) {
        if (bitmap.Scale(Dimension(THUMBNAIL_EDGE * width / height, THUMBNAIL_EDGE)) != E_SUCCESS) return String();
    }
    String name;
    // A GIF is written as a PNG, so its name must change too: "cat.gif" becomes "cat.png".
    if (ext == String("gif")) {
        FileManager::GetFileName_NoExt(path, name);
        name.Append(String(".png"));
    } else {
        name = GetImageName(path);
    }
    String thumbnail = folder;
    thumbnail.Append(name);
    // An existing thumbnail is kept, and the new one gets the current tick in front, as in
    // "51234_cat.png".
    if (CheckFileExist(thumbnail)) {
        thumbnail = folder;
        thumbnail.Append(String(std::to_string(QMRSystemUtil::GetCurrentTick()).c_str()));
        thumbnail.Append(String("_"));
        thumbnail.Append(name);
    }
    // The caller tells a full storage in its own words; the application
    // goes on.
    why = codec.EncodeToFile(bitmap, png ? IMG_FORMAT_PNG : IMG_FORMAT_JPG, thumbnail, false);
    if (why != E_SUCCESS) {
        QMRSystemUtil::WriteLog("[EXCEPTION] The thumbnail %ls was not written: %s", thumbnail.GetPointer(),
                                GetErrorMessage(why));
        return String();
    }
    return thumbnail;
}

void ChatMeidaManager::GetGPSThumbnail(Qel::Ui::Control* listener, const String& location, int msgNo) {
    if (__pFileManager) __pFileManager->GetGeoTagThumbnail(listener, location, msgNo);
}

// Contact and calendar files are recognised by the end of their name before the system is asked
// for the content type of the rest.
int ChatMeidaManager::CheckFileAttribute(const String& path) {
    if (EndsWith(path, {u"vcf", u"VCF"})) return FileManager::MEDIA_CONTACT;
    if (EndsWith(path, {u"vcs", u"VCS", u"ics", u"ICS"})) return FileManager::MEDIA_CALENDAR;
    return QMRSystemUtil::GetContentType(path);
}

bool ChatMeidaManager::CheckFileExist(const String& path) { return Qel::Io::File::IsFileExist(path); }

void ChatMeidaManager::DeleteThumbnail(const String& path) {
    if (CheckFileExist(path)) Qel::Io::File::Remove(path);
}

// An empty path, a missing file and a picture that cannot be loaded all end in the default icon,
// so a message still has something to show.
Bitmap* ChatMeidaManager::GetDisplayImgPathN(const String& path) {
    if (!path.IsEmpty() && CheckFileExist(path))
        if (Bitmap* picture = QMRImageConverter::GetNonScaleBitmapN(path)) return picture;
    return QMRImageConverter::GetResourceBitmapN(String("/chat/icon/parlo_default_icon_images.png"));
}

String ChatMeidaManager::GetImageName(const String& path) { return QMRSystemUtil::GetTextByToken_ImageName(path); }

// --- the phone's applications ---

void ChatMeidaManager::Launch(const wchar_t* control, const wchar_t* operation, std::initializer_list<String> arguments) {
    // The single way out to other applications; the methods below differ in the control, the
    // operation and the "key:value" arguments they pass.
    AppControlStarter::Start(control, operation, arguments);
}

namespace {
String Join(const char* head, const String& tail) {
    String out(head);
    out.Append(tail);
    return out;
}
}  // namespace

void ChatMeidaManager::AppControlImage(const String& path) {
    Launch(Qel::App::APPCONTROL_IMAGE, Qel::App::OPERATION_VIEW, {String("type:image"), Join("path:", path)});
}

void ChatMeidaManager::ContactAppControlViewVcard(const String& path) {
    Launch(Qel::App::APPCONTROL_CONTACT, Qel::App::OPERATION_VIEW, {String("viewType:vcf"), Join("path:", path)});
}

void ChatMeidaManager::CalendarAppControlView(const String& path) {
    Launch(Qel::App::APPCONTROL_CALENDAR, Qel::App::OPERATION_VIEW, {String("viewType:vcs"), Join("path:", path)});
}

void ChatMeidaManager::MessageAppControlAudio(const String& path) {
    Launch(Qel::App::APPCONTROL_AUDIO, Qel::App::OPERATION_PLAY, {String("type:audio"), Join("path:", path)});
}

void ChatMeidaManager::MessageAppControlVideo(const String& path) {
    Launch(Qel::App::APPCONTROL_VIDEO, Qel::App::OPERATION_PLAY, {String("type:video"), Join("path:", path)});
}

void ChatMeidaManager::MessageAppControlMMS(const String& content, const String& recipients, int kind) {
    // The kind is the index into this table, so their order matters: kind 1 with "/a.jpg" sends
    // "attachImage:/a.jpg". A kind outside 0 to 3 opens the message without its content.
    const char* heads[] = {"text:", "attachImage:", "attachVideo:", "attachAudio:"};
    String type("type:MMS"), subject("subject:Parlo Message"), to = Join("to:", recipients);
    if (kind >= 0 && kind <= 3)
        Launch(Qel::App::APPCONTROL_MESSAGE, Qel::App::OPERATION_EDIT, {type, subject, to, Join(heads[kind], content)});
    else
        Launch(Qel::App::APPCONTROL_MESSAGE, Qel::App::OPERATION_EDIT, {type, subject, to});
}

void ChatMeidaManager::MessageAppControlSmsSample(const String& text, const String& recipients) {
    Launch(Qel::App::APPCONTROL_MESSAGE, Qel::App::OPERATION_EDIT,
           {String("type:SMS"), Join("text:", text), Join("to:", recipients)});
}

// Only the recipient is filled in; subject and text are left to the mail editor.
void ChatMeidaManager::MessageAppControlEmailSample(const String& address) {
    Launch(Qel::App::APPCONTROL_EMAIL, Qel::App::OPERATION_EDIT, {Join("to:", address)});
}

void ChatMeidaManager::AppControlBrowser(const String& url) {
    Launch(Qel::App::APPCONTROL_PROVIDER_BROWSER, Qel::App::APPCONTROL_OPERATION_VIEW, {Join("url:", url)});
}
