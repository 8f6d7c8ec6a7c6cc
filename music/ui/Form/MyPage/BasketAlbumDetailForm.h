#pragma once
// One album of the basket (form 60): a header row with the album's
// picture, artist, price, label and release date, then one row per track.
// The header previews the whole album, a track row that track; a track's
// basket button puts it into the basket; the header's buttons open the
// artist's page or, for a featured album, its information page; the footer
// buys the album at once or takes it out of the basket. The album is the
// data manager's current album; its details and tracks are fetched behind
// the loading popup when missing. Main thread.

#include <memory>
#include <vector>

#include "Form/Base/BaseForm.h"
#include "Form/MyPage/BasketRenderers.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/GroupedListView.h"
#include "Qel/Ui/Controls/Header.h"

class Album;
class Track;

class BasketAlbumDetailForm : public BaseForm,
                              public Qel::Ui::IActionEventListener,
                              public Qel::Ui::Controls::IGroupedListViewItemEventListener,
                              public Qel::Ui::Controls::IGroupedListViewItemProvider,
                              public Qel::Base::Runtime::ITimerEventListener {
public:
    enum : int { kPlayerAction = 100, kBuyNowAction = 200, kRemoveAction = 210 };
    enum : int {
        kArtistInfoElement = 320, kAlbumInfoElement = 330, kAlbumRendererElement = 300, kAlbumPlayElement = 310,
        kPictureElement = 500, kTrackElement = 400, kTrackPlayElement = 410, kTrackBasketElement = 420,
        kTitleElement = 510,
    };
    enum : int {
        kLoadingPopup = 1000, kBuyNowPopup = 2000, kCardPopup = 2100, kCompletePopup = 2200,
        kPreOrderPopup = 2400, kRegisterCardPopup = 2500,
    };

    ~BasketAlbumDetailForm() override;
    bool Construct() override;
    result OnInitializing() override;
    result OnTerminating() override;
    result OnDraw() override;
    HistoryFormData* CreateFormData() const override;
    void OnHistoryBack(const HistoryFormData*) override {}

    int GetGroupCount() override { return 2; }
    int GetItemCount(int group) override;
    Qel::Ui::Controls::ListItemBase* CreateItem(int group, int index, int itemWidth) override;
    Qel::Ui::Controls::GroupItem* CreateGroupItem(int group, int itemWidth) override;
    bool DeleteItem(int, int, Qel::Ui::Controls::ListItemBase* item, int) override;
    bool DeleteGroupItem(int, Qel::Ui::Controls::GroupItem* item, int) override;
    void OnGroupedListViewItemStateChanged(Qel::Ui::Controls::GroupedListView& list, int group, int index,
                                           int elementId, Qel::Ui::Controls::ListItemStatus status) override;
    void OnGroupedListViewContextItemStateChanged(Qel::Ui::Controls::GroupedListView&, int, int, int,
                                                  Qel::Ui::Controls::ListContextItemStatus) override {}
    void OnGroupedListViewItemSwept(Qel::Ui::Controls::GroupedListView&, int, int,
                                    Qel::Ui::Controls::SweepDirection) override {}
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnPopupActionOk(int popupId) override;

    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;
    void OnPlayerStateChanged(MusicPlayerType type, const MP3Info* entry, MusicPlayerState state) override;
    void OnPlayerEndOfClip(MusicPlayerType type, const MP3Info* entry) override;
    void OnPlayerOpenFileErrorOccurred(MusicPlayerType type, const MP3Info* entry, unsigned long result) override;
    void OnPlayerPreviewDownloadProgress(MusicPlayerType type, const MP3Info* entry, int percent, long, long) override;
    void OnPlayerPreviewDownloadCompleted(MusicPlayerType type, const MP3Info* entry) override;
    void OnPlayerEndOfPlaylist(MusicPlayerType type, PlaylistType playlistType) override;
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;

    // Whether the album comes out after today (its release date's columns).
    bool IsPreOrderAlbum() const;

    // For tests.
    Qel::Ui::Controls::GroupedListView* GetList() const { return m_pListView; }
    bool IsAlbumPlayMode() const { return m_bAlbumPlayMode; }
    BasketAlbumPlayRenderer* GetAlbumPlayRenderer() const { return m_pAlbumPlayRenderer.get(); }
    BasketAlbumDetailRenderer* GetAlbumRenderer() const { return m_pAlbumRenderer.get(); }
    BasketAlbumDetailTrackBasketRenderer* GetBasketRenderer(int i) const {
        return i >= 0 && i < static_cast<int>(m_basketRenderers.size()) ? m_basketRenderers[i].get() : nullptr;
    }

private:
    Album* CurrentAlbum() const;
    int TrackCount() const;
    Track* TrackAt(int i) const;
    int TrackIndexOf(const MP3Info* entry) const;
    bool HasTrio(int i) const { return i >= 0 && i < static_cast<int>(m_trackRenderers.size()); }
    Qel::Ui::Controls::CustomItem* HeaderRow(int itemWidth);
    Qel::Ui::Controls::CustomItem* TrackRow(int index, int itemWidth);
    void PlayAlbum();
    void PlayTrack(int index);
    void AddToBasket(int index);
    void OpenArtist();
    void StartPurchase();
    void RefreshHeader();
    void RefreshTrack(int index);
    void RefreshTracks();
    void ResetTrack(int index);
    void StartPlayTimer();
    void StopPlayTimer();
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
