/*
 * Ties the shared track-list screen to the player's recent play list, and decides which player
 * states rebuild the rows.
 */
#include "Form/MyMusic/RecentlyPlayedTracksForm.h"

#include "util/StringTable.h"

using Qel::Base::String;

Playlist* RecentlyPlayedTracksForm::GetPlaylist() const {
    return MusicPlayer::ms_this ? MusicPlayer::ms_this->GetRecentPlaylist() : nullptr;
}

String RecentlyPlayedTracksForm::Title() const {
    return StringTable::ms_this ? StringTable::ms_this->GetString(String(u"STR_RECENT_PLAYED_TRACKS")) : String();
}

void RecentlyPlayedTracksForm::PlayAt(int index) {
    if (MusicPlayer::ms_this) MusicPlayer::ms_this->PlayRecentTracks(index);
}

bool RecentlyPlayedTracksForm::OnStateOfKind(const MP3Info& track, MusicPlayerState state) {
    // For a catalogue track, requesting the URL just stops the timer, while downloading also
    // rebuilds the list. Other states return false.
    if (track.m_eType == E_MP3_TYPE_STREAMING) {
        if (state == E_PLAYER_STATE_URL_REQUESTING) StopPlayTimer();
        if (state == E_PLAYER_STATE_DOWNLOADING) {
            StopPlayTimer();
            RefreshList();
        }
        return state == E_PLAYER_STATE_URL_REQUESTING || state == E_PLAYER_STATE_DOWNLOADING;
    }
    // Tracks that are neither streaming nor local return true with nothing done here.
    if (track.m_eType != E_MP3_TYPE_LOCAL) return true;
    if (state == E_PLAYER_STATE_PLAYING) {
        StopPlayTimer();
        RefreshList();
        return true;
    }
    // For a local file, a pause for example returns true without a rebuild.
    return state != E_PLAYER_STATE_STOPPED;   // stopped: the rows of the file lose their bar
}
