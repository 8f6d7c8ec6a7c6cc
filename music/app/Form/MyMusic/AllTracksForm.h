#pragma once
// Every track of the user's play lists in one list grouped by the first
// letter of the title, with a fast-scroll index, a basket button per row and
// the total price under the list (form 37). A tap plays the whole list from
// that track and opens the player; the playing row shows its progress.
// Prices and pictures come through a TrackRowFetcher: an album's track list
// at a time, the rows shown first, so that a list of tens of thousands of
// tracks opens at once and keeps the loop free; what it asks for and the
// total's figures are kept from one opening to the next while the lists and
// the prices kept stay the same (CurrentPlan). Main thread.

#include <map>
#include <memory>

#include "Form/Base/BaseForm.h"
#include "Form/MyMusic/TrackRow.h"
#include "Form/MyMusic/TrackRowFetcher.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/GroupedListView.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/IScrollEventListener.h"

class AllTracksForm : public BaseForm,
                      public Qel::Ui::IActionEventListener,
                      public Qel::Ui::Controls::IGroupedListViewItemEventListener,
                      public Qel::Ui::Controls::IGroupedListViewItemProvider,
                      public Qel::Ui::Controls::IFastScrollListener,
                      public Qel::Base::Runtime::ITimerEventListener {
public:
    static constexpr int kPlayerAction = 100;
    static constexpr int kBasketAction = 101;
    static constexpr int kAddToBasketAction = 200;
    static constexpr int kLoadingPopupId = 500;
    static constexpr int kBasketLimit = 400;

    ~AllTracksForm() override;
    bool Construct() override;
    result OnInitializing() override;
    result OnTerminating() override;
    result OnDraw() override;
    HistoryFormData* CreateFormData() const override { return new HistoryFormData(); }
    void OnHistoryBack(const HistoryFormData*) override {}

    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;
    void OnPlayerEndOfClip(MusicPlayerType type, const MP3Info* track) override;
    void OnPlayerStateChanged(MusicPlayerType type, const MP3Info* track, MusicPlayerState state) override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnGroupedListViewContextItemStateChanged(Qel::Ui::Controls::GroupedListView&, int, int, int,
                                                  Qel::Ui::Controls::ListContextItemStatus) override {}
    void OnGroupedListViewItemStateChanged(Qel::Ui::Controls::GroupedListView& list, int group, int item,
                                           int elementId, Qel::Ui::Controls::ListItemStatus status) override;
    void OnGroupedListViewItemSwept(Qel::Ui::Controls::GroupedListView&, int, int,
                                    Qel::Ui::Controls::SweepDirection) override {}
    int GetGroupCount() override;
    int GetItemCount(int group) override;
    Qel::Ui::Controls::GroupItem* CreateGroupItem(int group, int itemWidth) override;
    bool DeleteGroupItem(int group, Qel::Ui::Controls::GroupItem* item, int itemWidth) override;
    Qel::Ui::Controls::ListItemBase* CreateItem(int group, int item, int itemWidth) override;
    bool DeleteItem(int group, int item, Qel::Ui::Controls::ListItemBase* listItem, int itemWidth) override;
    void OnFastScrollIndexSelected(Qel::Ui::Control& source, Qel::Base::String& index) override;
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;

    void StartPlayTimer();
    void StopPlayTimer();
    // Starts the fetcher on every row; the pictures are asked as rows are shown.
    void RequestAllTracksPrice();
    // What the screen asks for and sums over the rows as they are now: the
    // plan kept from the last opening while the map and the prices kept
    // are those it was made for, else one made anew (null without a player).
    static TrackRowPlan* CurrentPlan();
    // The total line under the list ("" without a list), from the records
    // now; the line drawn is the one of the plan's figures.
    Qel::Base::String TotalLine() const;
    Qel::Base::String DrawnTotalLine();
    const TrackRowFetcher& GetFetcher() const { return m_fetcher; }
    Qel::Ui::Controls::GroupedListView* GetListView() const { return m_pList; }
    AllTracksRenderer* FindRenderer(int group, int item, AllTracksBasketRenderer** basket = nullptr) const;
    bool IsPlayTimerRunning() const { return m_pPlayTimer != nullptr; }

private:
    // The renderers of a row built once, kept while the screen lives.
    struct RowRenderers {
        std::unique_ptr<AllTracksRenderer> track;
        std::unique_ptr<AllTracksBasketRenderer> basket;
    };
    MP3Info* RecordAt(int group, int item) const;
    void RefreshRow(int group, int item);
    // The rows the fetcher priced: their basket prices and the total.
    void ShowPrices(const std::vector<TrackRowFetcher::Row>& rows);

    Qel::Ui::Controls::Header* m_pHeader = nullptr;
    Qel::Ui::Controls::Footer* m_pFooter = nullptr;
    Qel::Ui::Controls::GroupedListView* m_pList = nullptr;
    std::map<TrackRowFetcher::Row, RowRenderers> m_renderers;
    TrackRowFetcher m_fetcher;
    Qel::Base::String m_totalLine;   // as last drawn
    bool m_totalStale = true;
    Qel::Base::Runtime::Timer* m_pPlayTimer = nullptr;
    int m_nPendingBasketGroup = -1;
    int m_nPendingBasketItem = -1;
};
