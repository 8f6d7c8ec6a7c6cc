#pragma once
// The recently played list (form 40), most recent first: catalogue tracks
// with price and basket button, local files with neither and their own
// album art. Playback of a local file, or the download of a catalogue
// preview, rebuilds the list as the player has just changed it. Main thread.

#include "Form/MyMusic/TrackListForm.h"

class RecentlyPlayedTracksForm : public TrackListForm {
protected:
    Playlist* GetPlaylist() const override;
    Qel::Base::String Title() const override;
    void AddFooterItems(Qel::Ui::Controls::Footer&, bool) override {}
    void PlayAt(int index) override;
    TrackRenderer* NewTrackRenderer() const override { return new RecentlyPlayedTracksRenderer(); }
    BasketRenderer* NewBasketRenderer() const override { return new RecentlyPlayedBasketRenderer(); }
    bool HasBasket(const MP3Info& record) const override { return record.m_eType == E_MP3_TYPE_STREAMING; }
    bool LocalArt() const override { return true; }
    bool OnStateOfKind(const MP3Info& track, MusicPlayerState state) override;
};
