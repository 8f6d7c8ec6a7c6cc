/*
 * Builds a local play-list entry from an audio file: Read takes what the metadata offers and fills
 * each gap, with FileName supplying a missing title.
 */
#include "Player/LocalTrackReader.h"

#include "Qel/Content/AudioMetadata.h"
#include "Qel/Content/ContentManagerUtil.h"
#include "util/StringTable.h"

using Qel::Base::String;

namespace LocalTrackReader {

String FileName(const String& path) {
    int slash = -1;
    // In "/a/b.mp3" the last slash is at 2, so the name starts at 3; a path without a slash comes
    // back whole.
    if (path.LastIndexOf(u'/', path.GetLength() - 1, slash) != E_SUCCESS || slash < 0) return path;
    String name;
    path.SubString(slash + 1, name);
    return name;
}

bool Read(const String& path, MP3Info& entry) {
    // Without a string table the fallback text is empty.
    String unknown = StringTable::ms_this ? StringTable::ms_this->GetString(String(u"STR_UNKNOWN")) : String();
    entry.m_eType = E_MP3_TYPE_LOCAL;
    entry.m_strPathOrUrl = path;
    Qel::Content::AudioMetadata* meta = Qel::Content::ContentManagerUtil::GetAudioMetaN(path);
    entry.m_strTitle = meta && !meta->GetTitle().IsEmpty() ? meta->GetTitle() : FileName(path);
    entry.m_strArtist = meta && !meta->GetArtist().IsEmpty() ? meta->GetArtist() : unknown;
    entry.m_strAlbum = meta && !meta->GetAlbumName().IsEmpty() ? meta->GetAlbumName() : unknown;
    entry.m_nDuration = meta ? static_cast<int>(meta->GetDuration()) : 0;
    delete meta;
    return meta != nullptr;
}

}  // namespace LocalTrackReader
