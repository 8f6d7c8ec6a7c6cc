#pragma once
// The base of the plain track lists of the library (the recently played
// list, form 40, and one user play list, form 46): rows by list position
// with their picture, price and basket button, pictures and prices asked
// through a TrackRowFetcher for the rows that lack them, the add-to-basket step, the
// playing row's progress on a 500 ms timer and the header's player button.
// Main thread.

#include <functional>
#include <memory>
#include <vector>

#include "Form/Base/BaseForm.h"
#include "Form/MyMusic/TrackRow.h"
#include "Form/MyMusic/TrackRowFetcher.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/ListView.h"

class TrackListForm : public BaseForm,
                      public Qel::Ui::IActionEventListener,
                      public Qel::Ui::Controls::IListViewItemProvider,
                      public Qel::Ui::Controls::IListViewItemEventListener,
                      public Qel::Base::Runtime::ITimerEventListener {
public:
    static constexpr int kPlayerAction = 100;
    static constexpr int kBasketAction = 101;
    static constexpr int kLoadingPopupId = 500;

    ~TrackListForm() override;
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
    int GetItemCount() override;
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Qel::Ui::Controls::ListItemBase* item, int itemWidth) override;
    void OnListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                    Qel::Ui::Controls::ListItemStatus status) override;
    void OnListViewContextItemStateChanged(Qel::Ui::Controls::ListView&, int, int,
                                           Qel::Ui::Controls::ListContextItemStatus) override {}
    void OnListViewItemSwept(Qel::Ui::Controls::ListView&, int, Qel::Ui::Controls::SweepDirection) override {}
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;

    void StartPlayTimer();
    void StopPlayTimer();
    // Starts the fetcher on the rows with a basket button; the pictures are
    // asked as rows are shown.
    void RequestTrackPrices();
    Qel::Ui::Controls::ListView* GetListView() const { return m_pList; }
    TrackRenderer* GetTrackRenderer(int index) const;
    BasketRenderer* GetBasketRenderer(int index) const;
    bool IsPlayTimerRunning() const { return m_pPlayTimer != nullptr; }
    // The total price line (empty when the screen shows none).
    virtual Qel::Base::String TotalLine() const { return Qel::Base::String(); }

protected:
    virtual Playlist* GetPlaylist() const = 0;
    virtual Qel::Base::String Title() const = 0;
    // Footer items of the screen (the back button is set by the base).
    virtual void AddFooterItems(Qel::Ui::Controls::Footer& footer, bool empty) = 0;
    virtual void PlayAt(int index) = 0;
    virtual TrackRenderer* NewTrackRenderer() const = 0;
    virtual BasketRenderer* NewBasketRenderer() const = 0;
    // Whether the row of the record shows the track now played.
    virtual bool Shows(const MP3Info& record, const MP3Info& current) const;
    virtual bool HasBasket(const MP3Info&) const { return true; }
    virtual bool LocalArt() const { return false; }
    // After the header handling of a state change; true when handled.
    virtual bool OnStateOfKind(const MP3Info&, MusicPlayerState) { return false; }
    // Rebuilds the list from the play list as it is now.
    void RefreshList();
    void RefreshRow(int index);
    // The rows the fetcher priced: their basket prices and the total.
    void ShowPrices(const std::vector<TrackRowFetcher::Row>& rows);
    void ForEachRowOf(const MP3Info& track, const std::function<void(int, TrackRenderer&)>& act);
    Qel::Ui::Controls::ListView* NewList();

    Qel::Ui::Controls::Header* m_pHeader = nullptr;
    Qel::Ui::Controls::Footer* m_pFooter = nullptr;
    Qel::Ui::Controls::ListView* m_pList = nullptr;
    std::vector<std::unique_ptr<TrackRenderer>> m_trackRenderers;
    std::vector<std::unique_ptr<BasketRenderer>> m_basketRenderers;
    Qel::Base::Runtime::Timer* m_pPlayTimer = nullptr;
    int m_nPendingBasketItem = -1;
    TrackRowFetcher m_fetcher;
};
