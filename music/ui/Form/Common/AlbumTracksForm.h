#pragma once
// What the album page and the basket's album screen share: a grouped list
// whose first row is the album's header (picture, artist, price, label,
// release date and the play button of the whole album) and whose second
// group holds one row per track (play button, preview bars, title and the
// track's basket button with its price). The header's play button previews
// the whole album, a track row that track; the rows follow the preview
// player and a 500 ms timer while a preview plays. The album is the data
// manager's current album. The screen adds its own header buttons, groups,
// footer and requests. Main thread.

#include <memory>
#include <vector>

#include "Form/Base/BaseForm.h"
#include "Form/MyPage/BasketRenderers.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Graphics/Color.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/GroupedListView.h"
#include "Qel/Ui/Controls/Header.h"

class Album;
class Track;

class AlbumTracksForm : public BaseForm,
                        public Qel::Ui::IActionEventListener,
                        public Qel::Ui::Controls::IGroupedListViewItemEventListener,
                        public Qel::Ui::Controls::IGroupedListViewItemProvider,
                        public Qel::Base::Runtime::ITimerEventListener {
public:
    enum : int { kPlayerAction = 100 };
    enum : int {
        kAlbumRendererElement = 300, kAlbumPlayElement = 310, kPictureElement = 500, kTrackElement = 400,
        kTrackPlayElement = 410, kTrackBasketElement = 420, kTitleElement = 510,
    };
    static constexpr int kBasketLimit = 400;
    static constexpr int kPlayTickMs = 500;

    ~AlbumTracksForm() override;
    bool Construct() override;
    result OnTerminating() override;

    bool DeleteItem(int, int, Qel::Ui::Controls::ListItemBase* item, int) override;
    bool DeleteGroupItem(int, Qel::Ui::Controls::GroupItem* item, int) override;
    void OnGroupedListViewContextItemStateChanged(Qel::Ui::Controls::GroupedListView&, int, int, int,
                                                  Qel::Ui::Controls::ListContextItemStatus) override {}
    void OnGroupedListViewItemSwept(Qel::Ui::Controls::GroupedListView&, int, int,
                                    Qel::Ui::Controls::SweepDirection) override {}

    void OnPlayerStateChanged(MusicPlayerType type, const MP3Info* entry, MusicPlayerState state) override;
    void OnPlayerEndOfClip(MusicPlayerType type, const MP3Info* entry) override;
    void OnPlayerOpenFileErrorOccurred(MusicPlayerType type, const MP3Info* entry, unsigned long result) override;
    void OnPlayerPreviewDownloadProgress(MusicPlayerType type, const MP3Info* entry, int percent, long, long) override;
    void OnPlayerPreviewDownloadCompleted(MusicPlayerType type, const MP3Info* entry) override;
    void OnPlayerEndOfPlaylist(MusicPlayerType type, PlaylistType playlistType) override;

    // For tests.
    Qel::Ui::Controls::GroupedListView* GetList() const { return m_pListView; }
    bool IsAlbumPlayMode() const { return m_bAlbumPlayMode; }
    BasketAlbumPlayRenderer* GetAlbumPlayRenderer() const { return m_pAlbumPlayRenderer.get(); }
    BasketAlbumDetailRenderer* GetAlbumRenderer() const { return m_pAlbumRenderer.get(); }
    BasketAlbumDetailTrackBasketRenderer* GetBasketRenderer(int i) const {
        return i >= 0 && i < static_cast<int>(m_basketRenderers.size()) ? m_basketRenderers[i].get() : nullptr;
    }
    BasketAlbumDetailTrackPlayRenderer* GetPlayRenderer(int i) const {
        return HasTrio(i) ? m_playRenderers[i].get() : nullptr;
    }

protected:
    Album* CurrentAlbum() const;
    int TrackCount() const;
    Track* TrackAt(int i) const;
    int TrackIndexOf(const MP3Info* entry) const;
    bool HasTrio(int i) const { return i >= 0 && i < static_cast<int>(m_trackRenderers.size()); }

    // The header bar: title style, the form as its listener, the now-playing
    // button while the main player is busy; false without its picture.
    bool SetUpHeader();
    // The grouped list filling the client area up to 582 pixels, fed and heard by the form.
    void AddList(const char16_t* name);
    // The album's picture of image type 1 when it is not held (tag -1).
    void RequestAlbumPicture(const Album& album);
    // The header row's own elements: picture, texts and the album's play button.
    Qel::Ui::Controls::CustomItem* NewHeaderRow(Album& album, int itemWidth);
    Qel::Ui::Controls::CustomItem* TrackRow(int index, int itemWidth);
    virtual bool TrackBasketEnabled(const Track& track) const;
    virtual Qel::Graphics::Color TitleColour(const Track& track) const;

    void PlayAlbum();
    void PlayTrack(int index);
    // The basket limit message, or the track's basket request behind the loading popup.
    void AddTrackToBasket(int index);
    void OpenArtist();
    void RefreshHeader();
    void RefreshTrack(int index);
    void RefreshTracks();
    void ResetTrack(int index);
    void StartPlayTimer();
    void StopPlayTimer();
    // One tick of the play timer: the playing row's bars follow the preview
    // until its end; with wholeFetch only once the preview is fetched whole.
    void TickPlayTimer(Qel::Base::Runtime::Timer& timer, bool wholeFetch);
    void SetPlayerButton();

    Qel::Ui::Controls::Header* m_pHeader = nullptr;
    Qel::Ui::Controls::Footer* m_pFooter = nullptr;
    Qel::Ui::Controls::GroupedListView* m_pListView = nullptr;
    std::vector<std::unique_ptr<BasketAlbumDetailTrackRenderer>> m_trackRenderers;
    std::vector<std::unique_ptr<BasketAlbumDetailTrackPlayRenderer>> m_playRenderers;
    std::vector<std::unique_ptr<BasketAlbumDetailTrackBasketRenderer>> m_basketRenderers;
    std::unique_ptr<BasketAlbumDetailRenderer> m_pAlbumRenderer;
    std::unique_ptr<BasketAlbumPlayRenderer> m_pAlbumPlayRenderer;
    Qel::Base::Runtime::Timer* m_pPlayTimer = nullptr;
    bool m_bAlbumPlayMode = false;
    Qel::Base::String m_strAlbumId;
    bool m_bFeatured = false;
};
