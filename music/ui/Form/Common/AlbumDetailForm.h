#pragma once
// An album's page (form 25): the header row with the album's picture,
// artist, price, label and release date and its buttons (preview the whole
// album, put it into the basket, add all its tracks to a play list, the
// artist's page and, for a featured album, its information), the album's
// tracks with their previews and basket buttons, then the albums similar to
// it. Tracks come 200 and similar albums 20 a page as the list reaches its
// end, at most 200 similar albums. The album is the data manager's current
// album; what the page lacks is fetched behind the loading popup. Main thread.

#include <memory>

#include "Control/LoadingAnimationRenderer.h"
#include "Control/LoadingTicker.h"
#include "Form/Common/AlbumTracksForm.h"
#include "Qel/Ui/Controls/IScrollEventListener.h"

class AlbumDetailForm : public AlbumTracksForm, public Qel::Ui::Controls::IScrollEventListener {
public:
    enum : int {
        kBasketAction = 110, kToPlaylistAction = 200, kToBasketAction = 210, kSearchAction = 220,
    };
    enum : int {
        kAddAllElement = 320, kAlbumToBasketElement = 330, kArtistInfoElement = 340, kAlbumInfoElement = 350,
        kLoadingTextElement = 600, kLoadingIconElement = 610,
    };
    static constexpr int kLoadingPopup = 1000;
    static constexpr int kSimilarLimit = 200;
    static constexpr long long kFreeSpaceNeeded = 1048576;

    result OnInitializing() override;
    result OnTerminating() override;
    result OnDraw() override { return E_SUCCESS; }
    HistoryFormData* CreateFormData() const override;
    void OnHistoryBack(const HistoryFormData* data) override;

    int GetGroupCount() override { return 3; }
    int GetItemCount(int group) override;
    Qel::Ui::Controls::ListItemBase* CreateItem(int group, int index, int itemWidth) override;
    Qel::Ui::Controls::GroupItem* CreateGroupItem(int group, int itemWidth) override;
    void OnGroupedListViewItemStateChanged(Qel::Ui::Controls::GroupedListView& list, int group, int index,
                                           int elementId, Qel::Ui::Controls::ListItemStatus status) override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnScrollEndReached(Qel::Ui::Control& source, Qel::Ui::Controls::ScrollEndEvent type) override;
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;
    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;

    // Adds the album's tracks to user play list k, when they fit.
    void AddTracksToSelectedMyAlbum(int k);

    // For tests.
    bool IsLoadingMore() const { return m_bLoadingMore; }
    bool IsAlbumBasketEnabled() const { return m_bAlbumBasketEnabled; }
    int GetTrackPage() const { return m_nTrackPage; }
    int GetSimilarPage() const { return m_nSimilarPage; }
    int GetPendingPlaylist() const { return m_nPendingPlaylist; }

protected:
    bool TrackBasketEnabled(const Track& track) const override;
    Qel::Graphics::Color TitleColour(const Track& track) const override;

private:
    bool AllTracksHeld() const;
    int SimilarCount() const;
    Qel::Ui::Controls::CustomItem* HeaderRow(int itemWidth);
    Qel::Ui::Controls::CustomItem* SimilarRow(int index, int itemWidth);
    Qel::Ui::Controls::CustomItem* LoadingRow(int group, int itemWidth);
    void AddAlbumToBasket();
    void OpenPlaylistChoice();
    bool HasFreeSpace() const;
    void EnableSelections();
    void RequestImage();
    void RequestHeaderPicture(const Album& album);
    void ShowList();

    LoadingTicker m_loadingTicker;
    std::unique_ptr<LoadingAnimationRenderer> m_pLoading;
    Qel::Base::String m_strHighlightedTrackId;
    int m_nTrackPage = 1;
    int m_nSimilarPage = 1;
    int m_nBasketTarget = -1;
    bool m_bLoadingSimilar = false;
    bool m_bWaitingForTracks = true;
    bool m_bErrorShown = false;
    bool m_bLoadingMore = false;
    bool m_bAlbumBasketEnabled = false;
    int m_nPendingPlaylist = -1;
};
