/*
 * Sorts chat media into folders, names and types them by extension, and moves them in and out of
 * the handset's media. InitFolderPath has to run before any folder lookup, because the other
 * methods build their paths from the folder strings it sets. A download gets its name from
 * GetSaveFileName, which looks for clashes in those folders, and FileSaveToMediaFolder later moves
 * it to its final place and tells the event target. The type tables, file name helpers and warning
 * flags are static and need no such setup.
 */
#include "FileManager.h"

#include <initializer_list>
#include <memory>
#include <string>

#include "QMRSystemUtil.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Integer.h"
#include "Qel/Content/ContentInfo.h"
#include "Qel/Content/ContentManager.h"
#include "Qel/Content/ContentManagerUtil.h"
#include "Qel/Io/Directory.h"
#include "Qel/Io/File.h"
#include "Qel/Io/Registry.h"
#include "Qel/System/RuntimeInfo.h"
#include "Qel/System/SystemTime.h"
#include "Qel/Ui/Control.h"
#include "Qel/Ui/Controls/MessageBox.h"

using Qel::Base::ByteBuffer;
using Qel::Base::String;
using Qel::Base::Collection::ArrayList;
using namespace Qel::Content;

namespace {

const char* const kVideoPopupFlag = "/Home/VideoResolutionPopup.ini";
const char* const kGpsPopupFlag = "/Home/GPSAdPopup.ini";

String Lower(const String& text) {
    String out;
    text.ToLower(out);
    return out;
}

String Extension(const String& path) { return Lower(Qel::Io::File::GetFileExtension(path)); }

// Compares exactly, so the extension has to be in lower case already, as Extension returns it. An
// empty extension matches nothing.
bool OneOf(const String& ext, std::initializer_list<const char*> list) {
    if (ext.IsEmpty()) return false;
    for (const char* item : list)
        if (ext == String(item)) return true;
    return false;
}

// Needed for 3gp, an extension shared by video and sound: the content decides, so the path should
// lead to a real file.
bool IsVideoContent(const String& path) {
    return ContentManagerUtil::CheckContentType(path) == CONTENT_TYPE_VIDEO;
}

// The tail brings its own closing slash: chat 7 with "Calendar/" gives
// "/Home/Share/Media/7/Calendar/".
String ChatFolder(int chatNo, const char* tail) {
    return String(("/Home/Share/Media/" + std::to_string(chatNo) + "/" + tail).c_str());
}

// Opens without creating, so a mere check never sets the flag it asks about.
bool OnlyOpens(const char* path) {
    Qel::Io::Registry registry;
    return registry.Construct(String(path), false) == E_SUCCESS;
}

// Each step runs only if the one before succeeded, and the first failure is returned. Readers test
// only whether the file opens; the stored value is not read back.
result WriteFlag(const char* path) {
    Qel::Io::Registry registry;
    result r = registry.Construct(String(path), true);
    if (r == E_SUCCESS) r = registry.AddSection(String("Show"));
    if (r == E_SUCCESS) r = registry.AddValue(String("Show"), String("true"), 100);
    if (r == E_SUCCESS) r = registry.Flush();
    return r;
}

}  // namespace

// Only sets strings; nothing is created here. Every folder ends in "/", which lets callers append
// a file name directly. The Temp folder carries no chat number and is therefore shared between
// chats.
void FileManager::InitFolderPath(int chatNo) {
    __imagesFolder = "/Media/Images/";
    __videosFolder = "/Media/Videos/";
    __soundsFolder = "/Media/Sounds/";
    __calendarFolder = ChatFolder(chatNo, "Calendar/");
    __contactFolder = ChatFolder(chatNo, "Contact/");
    __thumbnailFolder = ChatFolder(chatNo, "Images/Thumbnail/");
    __geoTagFolder = ChatFolder(chatNo, "Images/GeoTag/");
    __tempFolder = "/Home/Share/Media/Temp/";
}

// --- folders and paths ---

result FileManager::IsDirExisting(const String& path) {
    Qel::Io::Directory dir;
    return dir.Construct(path);
}

result FileManager::CreateDir(const String& path) { return Qel::Io::Directory::Create(path, true); }

// Creates the folder only on "not found"; any other error goes back to the caller unchanged, with
// no attempt to create.
result FileManager::CheckDir(const String& path) {
    result r = IsDirExisting(path);
    return r == E_FILE_NOT_FOUND ? CreateDir(path) : r;
}

// Appends to out instead of replacing it, so callers pass an empty string to get a clean path. Out
// is touched only after the folder check has passed.
bool FileManager::GetSaveFolderPath(int mediaType, String& out, bool thumbnail) {
    const String* folder = nullptr;
    bool chatFolder = true;
    switch (mediaType) {
        case MEDIA_PICTURE:
            folder = thumbnail ? &__thumbnailFolder : &__imagesFolder;
            // Full-size pictures, like videos and sounds, go to a handset folder, which is neither
            // checked nor created here; thumbnails go to the chat's own folder, which is.
            chatFolder = thumbnail;
            break;
        case MEDIA_VIDEO: folder = &__videosFolder; chatFolder = false; break;
        case MEDIA_SOUND: folder = &__soundsFolder; chatFolder = false; break;
        case MEDIA_CALENDAR: folder = &__calendarFolder; break;
        case MEDIA_CONTACT: folder = &__contactFolder; break;
        case MEDIA_LOCATION: folder = &__geoTagFolder; break;
        default: return true;
    }
    if (chatFolder && CheckDir(*folder) != E_SUCCESS) return false;
    out.Append(*folder);
    return true;
}

// Differs from GetSaveFolderPath for full-size pictures, videos and sounds, which go to Temp. The
// remaining types are written straight to their final folder. Whichever folder is chosen is
// checked and created when missing.
bool FileManager::GetTempFolderPath(int mediaType, String& out, bool thumbnail) {
    const String* folder = nullptr;
    switch (mediaType) {
        case MEDIA_PICTURE: folder = thumbnail ? &__thumbnailFolder : &__tempFolder; break;
        case MEDIA_VIDEO:
        case MEDIA_SOUND: folder = &__tempFolder; break;
        case MEDIA_CALENDAR: folder = &__calendarFolder; break;
        case MEDIA_CONTACT: folder = &__contactFolder; break;
        case MEDIA_LOCATION: folder = &__geoTagFolder; break;
        default: return true;
    }
    if (CheckDir(*folder) != E_SUCCESS) return false;
    out.Append(*folder);
    return true;
}

bool FileManager::GetMediaPath(const String& mediaUrl, int mediaType, String& out, bool thumbnail) {
    ArrayList parts;
    parts.Construct(8);
    int count = QMRSystemUtil::GetTextByToken(mediaUrl, String("/"), &parts);
    // The name is copied out before RemoveAll(true) destroys the token strings. Five tokens are
    // "http:", server, "file", sender and name, which puts the name at index 4.
    String name = count == 5 ? *static_cast<String*>(parts.GetAt(4)) : String();
    parts.RemoveAll(true);
    // A name from a peer becomes one file in the folder, nothing else.
    if (count == 5 && !IsPlainName(name)) return false;
    String folder;
    if (!GetSaveFolderPath(mediaType, folder, thumbnail)) return false;
    out = folder;
    out.Append(name);
    return true;
}

bool FileManager::Search_FileExisting(const String& path) { return Qel::Io::File::IsFileExist(path); }

bool FileManager::Search_FileExisting(const String& name, int mediaType) {
    String path;
    // Types outside 1-6 have no folder, so name is then taken as a complete path. Pictures are
    // looked up in the full-size folder, not among the thumbnails. A folder that cannot be made
    // counts as "not there".
    if (mediaType >= MEDIA_PICTURE && mediaType <= MEDIA_LOCATION && !GetSaveFolderPath(mediaType, path, false))
        return false;
    path.Append(name);
    return Search_FileExisting(path);
}

bool FileManager::Search_ThumbnailImageFile(const String& name) { return Search_FileExisting(__thumbnailFolder + name); }

bool FileManager::Search_RealSizeImageFile(const String& name) { return Search_FileExisting(__imagesFolder + name); }

// --- file names ---

void FileManager::GetTimeStamp(String& out) {
    long long ticks = 0;
    Qel::System::SystemTime::GetTicks(ticks);
    out = String(std::to_string(ticks).c_str());
}

// Takes what follows the last slash: "/a/b.jpg" gives "b.jpg", a path without a slash comes back
// whole, and one ending in a slash gives an empty name.
void FileManager::GetFileName(const String& path, String& out) {
    const std::u16string& text = path.ToStdString();
    size_t slash = text.rfind(u'/');
    out = String(slash == std::u16string::npos ? text.c_str() : text.substr(slash + 1).c_str());
}

// Cuts at the last dot only: "a.tar.gz" becomes "a.tar", and ".jpg" becomes empty, which
// IsPlainName refuses.
void FileManager::GetFileName_NoExt(const String& path, String& out) {
    GetFileName(path, out);
    const std::u16string& name = out.ToStdString();
    size_t dot = name.rfind(u'.');
    if (dot != std::u16string::npos) out = String(name.substr(0, dot).c_str());
}

// With a tick count of 12345, "/x/Photo.PNG" as a picture gives "12345.png" and "image/png". The
// original name is not kept.
void FileManager::GetValue(const String& path, int mediaType, String& name, String& mimeType) {
    String ext = Extension(path);
    GetTimeStamp(name);
    name.Append(String("."));
    name.Append(ext);
    mimeType = MimeType(mediaType, ext);
}

// The path is ignored, since the bytes sent are JPEG whatever the source file was.
void FileManager::GetChangeValue(const String&, int mediaType, String& name, String& mimeType) {
    GetTimeStamp(name);
    name.Append(String(".jpg"));
    mimeType = MimeType(mediaType, String("jpg"));
}

// Keeps a name that came from outside from reaching another folder once it is appended to one.
// Dots inside a name are fine; only "." and ".." as a whole are refused.
bool FileManager::IsPlainName(const String& name) {
    const std::u16string& text = name.ToStdString();
    if (text.empty() || text == u"." || text == u"..") return false;
    for (char16_t c : text)
        if (c < 0x20 || c == 0x7f || c == u'/' || c == u'\\') return false;
    return true;
}

bool FileManager::GetSaveFileName(const String& serverName, const String& displayName, String& out, bool thumbnail,
                                  int mediaType) {
    String base;
    // The display name supplies only the base; the extension comes from the server name.
    // "song.txt" shown for "98.mp3" is stored as "song.mp3".
    GetFileName_NoExt(displayName.IsEmpty() ? serverName : displayName, base);
    String ext = Qel::Io::File::GetFileExtension(serverName);
    String stamp;
    GetTimeStamp(stamp);
    auto join = [](std::initializer_list<String> parts) {
        String text;
        for (const String& part : parts) text.Append(part);
        return text;
    };
    if (mediaType != MEDIA_PICTURE) {
        // A taken name gets the time stamp in front: "song.mp3" becomes "12345_song.mp3".
        String candidate = join({base, String("."), ext});
        out = Search_FileExisting(candidate, mediaType) ? join({stamp, String("_"), candidate}) : candidate;
    } else {
        String full = join({base, String("."), ext});
        // Thumbnails are named .jpg whatever the original was. For "cat.png" the thumbnail is
        // "cat.jpg", and it gets a stamp if either the full-size "cat.png" or the thumbnail
        // "cat.jpg" exists already.
        String small = join({base, String(".jpg")});
        if (thumbnail)
            out = !Search_RealSizeImageFile(full) && !Search_ThumbnailImageFile(small)
                      ? small
                      : join({stamp, String("_"), small});
        else
            out = Search_RealSizeImageFile(full) ? join({stamp, String("_"), full}) : full;
    }
    // The base is tested separately because an empty one would give ".jpg", which passes as a
    // plain name. On false, out has been filled already and must not be used.
    return IsPlainName(base) && IsPlainName(out);
}

// --- type tables ---

bool FileManager::GetMediaType(const String& path, int& mediaType) {
    String ext = Extension(path);
    int type = 0;
    // The wide table, with formats such as bmp and avi that MediaTypeTest leaves out. Locations
    // have no extension here, so type 6 is never reported.
    if (OneOf(ext, {"jpeg", "jpg", "jpe", "png", "bmp", "gif", "wbmp", "tif", "tiff"}))
        type = MEDIA_PICTURE;
    else if (OneOf(ext, {"mpeg", "mpg", "mpa", "mpe", "mp4", "wmv", "avi", "mkv", "asf"}))
        type = MEDIA_VIDEO;
    else if (OneOf(ext, {"wav", "mp3", "aac", "wma", "amr", "amr-nb", "m4a"}))
        type = MEDIA_SOUND;
    else if (OneOf(ext, {"3gp"}))
        type = IsVideoContent(path) ? MEDIA_VIDEO : MEDIA_SOUND;
    else if (OneOf(ext, {"vcs", "ics"}))
        type = MEDIA_CALENDAR;
    else if (OneOf(ext, {"vcf"}))
        type = MEDIA_CONTACT;
    // An unknown extension leaves the caller's mediaType as it was.
    if (type == 0) return false;
    mediaType = type;
    return true;
}

bool FileManager::MediaTypeTest(const String& path) {
    int type = 0;
    String ext;
    return MediaTypeTest(path, type, ext);
}

// The narrow table. Extension is set even when the type is unknown and the result false, but an
// empty one leaves the caller's value alone; mediaType changes only on success.
bool FileManager::MediaTypeTest(const String& path, int& mediaType, String& extension) {
    String ext = Extension(path);
    if (!ext.IsEmpty()) extension = ext;
    int type = 0;
    if (OneOf(ext, {"jpeg", "jpg", "png", "gif"}))
        type = MEDIA_PICTURE;
    else if (OneOf(ext, {"mp4"}))
        type = MEDIA_VIDEO;
    else if (OneOf(ext, {"mp3", "aac", "amr", "m4a"}))
        type = MEDIA_SOUND;
    else if (OneOf(ext, {"3gp"}))
        type = IsVideoContent(path) ? MEDIA_VIDEO : MEDIA_SOUND;
    else if (OneOf(ext, {"vcs", "ics"}))
        type = MEDIA_CALENDAR;
    else if (OneOf(ext, {"vcf"}))
        type = MEDIA_CONTACT;
    if (type == 0) return false;
    mediaType = type;
    return true;
}

// Answers from the extension alone, without looking into the file, so 3gp passes both as video and
// as sound. A location or unknown type gives false.
bool FileManager::MediaTypeTest(const String& path, const int& mediaType) {
    String ext = Extension(path);
    switch (mediaType) {
        case MEDIA_PICTURE: return OneOf(ext, {"jpeg", "jpg", "png", "gif"});
        case MEDIA_VIDEO: return OneOf(ext, {"mp4", "3gp"});
        case MEDIA_SOUND: return OneOf(ext, {"mp3", "aac", "amr", "3gp", "m4a"});
        case MEDIA_CALENDAR: return OneOf(ext, {"vcs", "ics"});
        case MEDIA_CONTACT: return OneOf(ext, {"vcf"});
        default: return false;
    }
}

bool FileManager::GetMimeTypeFromURL(const String& url, String& mimeType) {
    int type = 0;
    String ext;
    // Success means a listed extension was found, so ext is filled and in lower case, as MimeType
    // needs it.
    if (!MediaTypeTest(url, type, ext)) return false;
    mimeType = MimeType(type, ext);
    return true;
}

bool FileManager::CompareEXT(const String& a, const String& b) { return Extension(a) == Extension(b); }

// Extensions without a special name become the subtype themselves: picture "png" gives
// "image/png". Calendar, contact and location types ignore the extension, and an unknown media
// type gives an empty string.
String FileManager::MimeType(int mediaType, const String& ext) {
    auto typed = [&](const char* prefix, const char* subtype) {
        String out(prefix);
        out.Append(subtype ? String(subtype) : ext);
        return out;
    };
    switch (mediaType) {
        case MEDIA_PICTURE:
            if (OneOf(ext, {"jpg", "jpe", "jpeg"})) return typed("image/", "jpeg");
            if (OneOf(ext, {"tif", "tiff"})) return typed("image/", "tiff");
            return typed("image/", nullptr);
        case MEDIA_VIDEO:
            if (OneOf(ext, {"mp4", "mpg", "mpa", "mpeg"})) return typed("video/", "mpeg");
            if (OneOf(ext, {"mov"})) return typed("video/", "quicktime");
            if (OneOf(ext, {"avi"})) return typed("video/", "x-ms-msvideo");
            if (OneOf(ext, {"asf", "asx"})) return typed("video/", "x-ms-asf");
            return typed("video/", nullptr);
        case MEDIA_SOUND:
            if (OneOf(ext, {"wav"})) return typed("audio/", "x-wav");
            if (OneOf(ext, {"mp3"})) return typed("audio/", "mpeg");
            return typed("audio/", nullptr);
        case MEDIA_CALENDAR: return String("text/x-vcal");
        case MEDIA_CONTACT: return String("text/x-vcard");
        case MEDIA_LOCATION: return String("application/x-map");
        default: return String();
    }
}

// --- storage and files ---

bool FileManager::HasAvailableInternalStorageSize(int mediaType) {
    long long media = 0, internal = 0;
    // A value that cannot be read counts as no room, so the check fails rather than letting a
    // download start blind.
    if (Qel::System::RuntimeInfo::GetValue(String("AvailableMediaStorage"), media) != E_SUCCESS) media = 0;
    if (Qel::System::RuntimeInfo::GetValue(String("AvailableInternalStorage"), internal) != E_SUCCESS) internal = 0;
    long long needed = mediaType == MEDIA_VIDEO ? VIDEO_STORAGE_NEEDED : OTHER_STORAGE_NEEDED;
    // Both storages must have the room, since full-size media wait under "/Home" before they move
    // to "/Media". A video needs 3145728 bytes in each, other types 1048576; exactly that much is
    // enough.
    return media >= needed && internal >= needed;
}

result FileManager::FileSave(const String& path, ByteBuffer& data) {
    Qel::Io::File file;
    result r = file.Construct(path, String("w+"));
    return r == E_SUCCESS ? file.Write(data) : r;
}

result FileManager::FileRemove(const String& path) { return Qel::Io::File::Remove(path); }

result FileManager::FileSaveToMediaFolder(const String& path, int mediaType, int msgNo) {
    String name, destination;
    GetFileName(path, name);
    if (!GetSaveFolderPath(mediaType, destination, false)) return E_INVALID_ARG;
    destination.Append(name);
    // An existing file of that name is never replaced; the caller gets an error and the source
    // stays where it is.
    if (Search_FileExisting(destination)) return E_INVALID_ARG;
    ContentManager content;
    if (content.Construct() != E_SUCCESS) return E_INVALID_ARG;
    content.CreateContent(path, destination, true, nullptr);
    // CreateContent's outcome is read from the last result, so no other call may come between the
    // two.
    if (GetLastResult() != E_SUCCESS) return E_INVALID_ARG;
    if (__pEventTarget) {
        // The receiver relies on this order: path, media type, message number.
        auto* args = new ArrayList(Qel::Base::Collection::ElementOwnership::Owned);
        args->Construct(3);
        args->Add(new String(destination));
        args->Add(new Qel::Base::Integer(mediaType));
        args->Add(new Qel::Base::Integer(msgNo));
        // Once sent, the list is no longer ours to free; if sending fails, it is freed here. The
        // save still counts as a success, because the file has already been moved.
        if (__pEventTarget->SendUserEvent(EVENT_SAVED_TO_MEDIA, args) != E_SUCCESS) {
            args->RemoveAll(true);
            delete args;
        }
    }
    return E_SUCCESS;
}

// Only the file name of path is used; the file is looked up in the save folder of its type,
// wherever path itself points.
result FileManager::RemoveMediaFile(const String& path, int mediaType) {
    String name, file;
    GetFileName(path, name);
    if (!GetSaveFolderPath(mediaType, file, false)) return E_INVALID_ARG;
    file.Append(name);
    if (!Search_FileExisting(file)) return E_INVALID_ARG;
    // The content record must match the media type. Types without one here end in success, with
    // the file left in place.
    std::unique_ptr<ContentInfo> info;
    switch (mediaType) {
        case MEDIA_PICTURE: info = std::make_unique<ImageContentInfo>(); break;
        case MEDIA_VIDEO: info = std::make_unique<VideoContentInfo>(); break;
        case MEDIA_SOUND: info = std::make_unique<AudioContentInfo>(); break;
        default: return E_SUCCESS;
    }
    ContentManager content;
    if (content.Construct() != E_SUCCESS) return E_INVALID_ARG;
    result r = info->Construct(file);
    if (r != E_SUCCESS) return r;
    // Deletion works by content id, so the file is entered as content first to obtain one. The id
    // is valid only if the last result, read right after, is a success.
    ContentId id = content.CreateContent(*info);
    if ((r = GetLastResult()) != E_SUCCESS) return r;
    return content.DeleteContent(info->GetContentType(), id);
}

// --- boxes and one-time warnings ---

void FileManager::AfxMessageBox(const String& text, int timeoutMs) {
    auto box = std::make_unique<Qel::Ui::Controls::MessageBox>();
    // A box that cannot be built is dropped silently, and the answer of one that was shown is not
    // used.
    if (box->Construct(String(), text, Qel::Ui::Controls::MSGBOX_STYLE_NONE, timeoutMs) != E_SUCCESS) return;
    int answer = 0;
    box->ShowAndWait(answer);
}

// The warning shows until its flag file can be opened, so any failure to open it also brings the
// warning back.
bool FileManager::VideoResolutionPopup_IsShow() { return !OnlyOpens(kVideoPopupFlag); }

result FileManager::VideoResolutionPopup_DoNotShow() { return WriteFlag(kVideoPopupFlag); }

bool FileManager::GPSAdPopup_IsShow() { return !OnlyOpens(kGpsPopupFlag); }

result FileManager::GPSAdPopup_DoNotShow() { return WriteFlag(kGpsPopupFlag); }
