/*
 * Copies catalogue tracks into play-list records, tests their number against the track limit and
 * appends them one by one, with a single save after the loop and messages of its own for what goes
 * wrong.
 */
#include "Form/MyMusic/TracksToPlaylist.h"

#include "Form/Base/FormText.h"
#include "Player/MusicPlayer.h"
#include "catalogue/CatalogueRecords.h"

using Qel::Base::String;
using FormText::ShowMessage;
using FormText::Text;

StreamingMp3AddInfo TracksToPlaylist::FromTrack(const Track& t) {
    StreamingMp3AddInfo info;
    info.m_strTitle = t.m_strTitle;
    info.m_strArtist = t.m_strArtistName;
    info.m_strAlbum = t.m_strReleaseTitle;
    info.m_strTrackId = t.m_strID;
    info.m_strAlbumId = t.m_strReleaseID;
    info.m_strImageUrl = t.m_strSmallImageUrl;
    info.m_strMiddleImageUrl = t.m_strMiddleImageUrl;
    info.m_strLargeImageUrl = t.m_strLargeImageUrl;
    info.m_strPriceUnit = t.m_strCurrency;
    info.m_strFormattedPrice = t.m_strFormattedPrice;
    info.m_fPrice = t.m_fPrice;
    return info;
}

bool TracksToPlaylist::HasRoomFor(int count) {
    MusicPlayer* p = MusicPlayer::ms_this;
    // With 998 tracks counted by the player, 2 more fit (1000) and 3 do not. A missing player also
    // ends in the message and false.
    if (p && p->GetMyAlbumMp3Count() + count <= kTrackLimit) return true;
    ShowMessage(FormText::Formatted(u"STR_MAXIMUM_NUMBER_OF_TRACKS", kTrackLimit));
    return false;
}

String TracksToPlaylist::Add(int k, const std::vector<StreamingMp3AddInfo>& tracks) {
    MusicPlayer* p = MusicPlayer::ms_this;
    if (!p) return String();
    int added = 0, already = 0, failed = 0;
    for (const StreamingMp3AddInfo& info : tracks) {
        // 0 counts as added, 2 as already in the list and any other result as a failure; a failure
        // does not stop the tracks after it.
        switch (p->AddStreamingMp3InfoToMyAlbum(k, info, -1)) {
        case 0: ++added; break;
        case 2: ++already; break;
        default: ++failed; break;
        }
    }
    String notice;
    // One added track decides the notice: 2 added and 1 already there read as added. The failure
    // message below comes on top of either notice.
    if (added > 0) {
        Playlist* list = p->GetMyAlbum(k);
        notice = list ? FormText::FormattedText(u"STR_TOOLTIP_ADD", list->m_strName) : Text(u"STR_TOOLTIP_ADD");
        SaveOrSay();
    } else if (already > 0) {
        notice = Text(u"STR_THIS_TRACK_HAS_BEEN_ALREADY_ADDED");
    }
    if (failed > 0) ShowMessage(Text(u"STR_REQUEST_FAILED"));
    return notice;
}

bool TracksToPlaylist::SaveOrSay() {
    MusicPlayer* p = MusicPlayer::ms_this;
    if (p && p->SavePlaylist()) return true;
    ShowMessage(Text(p && p->IsPlaylistTooLarge() ? u"STR_PLAYLIST_TOO_LARGE" : u"STR_DOWNLOAD_MSG_DISK_FULL"));
    return false;
}
