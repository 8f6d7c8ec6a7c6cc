#pragma once
// An artist's page (form 28): a first row that leads to the artist's top
// tracks and, below it, the artist's albums, fetched 20 at a time as the
// user scrolls (up to 200) behind a loading row. An album opens its page;
// the footer leads to search and to the artist's play-list and basket
// selections; the header to the player and the basket. A failing album page
// shows the network-error box and goes back. The albums live in the data
// manager. Main thread.

#include <memory>

#include "Control/LoadingAnimationRenderer.h"
#include "Control/LoadingTicker.h"
#include "Form/Base/BaseForm.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/GroupedListView.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/IScrollEventListener.h"

class ArtistDetailForm : public BaseForm,
                         public Qel::Ui::IActionEventListener,
                         public Qel::Ui::Controls::IGroupedListViewItemEventListener,
                         public Qel::Ui::Controls::IGroupedListViewItemProvider,
                         public Qel::Ui::Controls::IScrollEventListener,
                         public Qel::Base::Runtime::ITimerEventListener {
public:
    enum : int {
        kPlayerAction = 100, kBasketAction = 110, kPlaylistAction = 200, kToBasketAction = 210, kSearchAction = 220,
    };
    static constexpr int kRowLimit = 200;

    ~ArtistDetailForm() override;
    bool Construct() override;
    result OnInitializing() override;
    result OnTerminating() override;
    result OnDraw() override;
    HistoryFormData* CreateFormData() const override;
    void OnHistoryBack(const HistoryFormData*) override {}
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;
    void OnPlayerStateChanged(MusicPlayerType type, const MP3Info* entry, MusicPlayerState state) override;

    int GetGroupCount() override { return 2; }
    int GetItemCount(int group) override;
    Qel::Ui::Controls::ListItemBase* CreateItem(int group, int item, int itemWidth) override;
    Qel::Ui::Controls::GroupItem* CreateGroupItem(int group, int itemWidth) override;
    bool DeleteItem(int, int, Qel::Ui::Controls::ListItemBase* item, int) override;
    bool DeleteGroupItem(int, Qel::Ui::Controls::GroupItem* item, int) override;
    void OnGroupedListViewItemStateChanged(Qel::Ui::Controls::GroupedListView& list, int group, int item,
                                           int elementId, Qel::Ui::Controls::ListItemStatus status) override;
    void OnGroupedListViewContextItemStateChanged(Qel::Ui::Controls::GroupedListView&, int, int, int,
                                                  Qel::Ui::Controls::ListContextItemStatus) override {}
    void OnGroupedListViewItemSwept(Qel::Ui::Controls::GroupedListView&, int, int,
                                    Qel::Ui::Controls::SweepDirection) override {}
    void OnScrollEndReached(Qel::Ui::Control& source, Qel::Ui::Controls::ScrollEndEvent type) override;
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;

    // For tests.
    Qel::Ui::Controls::GroupedListView* GetList() const { return m_pList; }
    bool IsLoadingMore() const { return m_bLoadingMore; }
    int GetPage() const { return m_nPage; }

private:
    void RequestAlbumImages();
    void EnableSelections(bool enabled);
    Qel::Ui::Controls::ListItemBase* CreateLoadingRow(int itemWidth);

    Qel::Ui::Controls::Header* m_pHeader = nullptr;
    Qel::Ui::Controls::Footer* m_pFooter = nullptr;
    Qel::Ui::Controls::GroupedListView* m_pList = nullptr;
    int m_nPage = 1;
    bool m_bLoadingMore = false;
    LoadingTicker m_loadingTicker;
    std::unique_ptr<LoadingAnimationRenderer> m_pLoadingRenderer;
};
