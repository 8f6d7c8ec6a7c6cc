/*
 * Builds the path of a track's file from the data manager's records and checks whether the file is
 * there. MakeDownloadFilePath joins the album folder, which itself extends the artist folder, with
 * the file title and the extension. A missing record gives an empty part, which
 * MakeDownloadFilePath turns into an empty path, so callers must test for that. Nothing is kept
 * between calls.
 */
#include "download/DownloadPaths.h"

#include "Qel/Io/File.h"
#include "data/DataManager.h"

using Qel::Base::String;

namespace download {

const char16_t kPhoneRoot[] = u"/Media/Sounds/";
const char16_t kCardRoot[] = u"/Storagecard/Media/Sounds/";

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

std::u16string Trimmed(const std::u16string& text) {
    size_t first = 0, last = text.size();
    while (first < last && IsBlank(text[first])) ++first;
    while (last > first && IsBlank(text[last - 1])) --last;
    return text.substr(first, last - first);
}

String CleanTrackId(const String& id) {
    std::u16string out;
    for (char16_t c : id.ToStdString()) {
        bool kept = (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'.' ||
                    c == u'_' || c == u'-';
        out += kept ? c : u'_';
    }
    return String(out.c_str());
}

// Null also when the data manager doesn't exist yet, so callers need a single test.
const Track* TrackOf(const String& trackId) {
    return DataManager::ms_this ? DataManager::ms_this->GetTrack(trackId) : nullptr;
}

}  // namespace

// A slash inside a name must not open another folder: "AC/DC" becomes "AC_DC". Trimming comes
// before the test for dots, so " .. " is cut to ".." and then becomes "_".
String RemoveSpecialChar(const String& text) {
    static const std::u16string kSpecial = u"/\\:*?\"<>|";
    std::u16string out;
    for (char16_t c : text.ToStdString()) out += (kSpecial.find(c) != std::u16string::npos || c < 0x20 || c == 0x7F) ? u'_' : c;
    out = Trimmed(out);
    if (!out.empty() && out.find_first_not_of(u'.') == std::u16string::npos) out = u"_";
    return String(out.c_str());
}

String MakeFileTitle(const String& trackId) {
    const Track* track = TrackOf(trackId);
    if (!track) return String();
    return RemoveSpecialChar(track->m_strTitle) + String(u"_") + CleanTrackId(trackId);
}

String GetArtistFolder(const String& root, const String& trackId) {
    const Track* track = TrackOf(trackId);
    return root + (track ? RemoveSpecialChar(track->m_strArtistName) : String());
}

String GetAlbumFolder(const String& root, const String& trackId) {
    const Track* track = TrackOf(trackId);
    const Album* album = track && DataManager::ms_this ? DataManager::ms_this->GetAlbum(track->m_strReleaseID) : nullptr;
    return GetArtistFolder(root, trackId) + String(u"/") + (album ? RemoveSpecialChar(album->m_strTitle) : String());
}

// The extension comes without its dot: "mp3" passes and ".mp3" doesn't.
bool IsValidExtension(const String& extension) {
    const std::u16string& text = extension.ToStdString();
    if (text.empty() || text.size() > 8) return false;
    for (char16_t c : text) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))) return false;
    }
    return true;
}

// The root must end with "/", since an unknown artist is recognised by the artist folder ending
// that way. The album folder alone wouldn't show it: "/Media/Sounds//Album" has an empty artist
// but doesn't end with a slash.
String MakeDownloadFilePath(const String& root, const String& trackId, const String& extension) {
    String title = MakeFileTitle(trackId);
    String folder = GetAlbumFolder(root, trackId);
    // An unknown artist or album leaves an empty folder name: no path.
    if (title.IsEmpty() || folder.EndsWith(String(u"/")) || GetArtistFolder(root, trackId).EndsWith(String(u"/")) ||
        !IsValidExtension(extension))
        return String();
    return folder + String(u"/") + title + String(u".") + extension;
}

bool IsDownFileExist(const String& trackId, const String& extension) {
    for (const char16_t* root : {kPhoneRoot, kCardRoot}) {
        String path = MakeDownloadFilePath(String(root), trackId, extension);
        if (!path.IsEmpty() && Qel::Io::File::IsFileExist(path)) return true;
    }
    return false;
}

}  // namespace download
