#pragma once
// A list of single catalogue tracks: each row shows the album picture with
// a preview control over it, title and artist, the preview's bars while the
// row's preview is active, and a basket button with the track's price. A
// tap plays, pauses or resumes the row's preview, the basket button adds
// the track; pictures and prices are fetched for the rows that lack them.
// The footer leads to search and to the list's play-list and basket
// selections; the header to the player and the basket. The chart and the
// artist's top tracks differ in their look (the table they pass), the list
// they show and what they do on failure. A row's price or picture that
// cannot come leaves the row as it is (an empty price, its basket button
// off; the loading picture), never a box: nobody asked for it row by row.
// Prices an outage made miss are asked again in the visit once the
// catalogue answers (MissedFetchRetry). Main thread.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Form/Base/BaseForm.h"
#include "request/MissedFetchRetry.h"
#include "Form/MyMusic/TrackRenderers.h"
#include "Form/MyPage/BasketRenderers.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Graphics/Color.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/IScrollEventListener.h"
#include "Qel/Ui/Controls/ListView.h"

class Track;

class CatalogueTrackListForm : public BaseForm,
                               public Qel::Ui::IActionEventListener,
                               public Qel::Ui::Controls::IListViewItemProvider,
                               public Qel::Ui::Controls::IListViewItemEventListener,
                               public Qel::Base::Runtime::ITimerEventListener {
public:
    static constexpr int kLoadingPopup = 1000;
    static constexpr int kPlayerAction = 100;
    static constexpr int kBasketLimit = 400;

    // What the two lists differ in.
    struct Look {
        const char* className;
        RequestType listRequest;
        int basketAction, searchAction, playlistAction, toBasketAction;
        FormType playlistForm, basketForm;
        int rowElement, playElement, basketElement, titleElement, artistElement;
        bool whitePressedTitle;
        int priceHeight;
        bool keepPlayerWhilePreview;   // the player button stays unless the main player is stopped
        bool timerFollowsPreview;      // the preview's play and pause start and stop the play timer
    };

    explicit CatalogueTrackListForm(const Look& look) : m_look(look) {}
    ~CatalogueTrackListForm() override;
    bool Construct() override;
    result OnInitializing() override;
    result OnTerminating() override;
    result OnDraw() override { return E_SUCCESS; }
    void OnHistoryBack(const HistoryFormData*) override {}
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;

    int GetItemCount() override;
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Qel::Ui::Controls::ListItemBase* item, int itemWidth) override;
    void OnListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                    Qel::Ui::Controls::ListItemStatus status) override;
    void OnListViewContextItemStateChanged(Qel::Ui::Controls::ListView&, int, int,
                                           Qel::Ui::Controls::ListContextItemStatus) override {}
    void OnListViewItemSwept(Qel::Ui::Controls::ListView&, int, Qel::Ui::Controls::SweepDirection) override {}

    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnPlayerStateChanged(MusicPlayerType type, const MP3Info* entry, MusicPlayerState state) override;
    void OnPlayerEndOfClip(MusicPlayerType type, const MP3Info* entry) override;
    void OnPlayerOpenFileErrorOccurred(MusicPlayerType type, const MP3Info* entry, unsigned long result) override;
    void OnPlayerPreviewDownloadProgress(MusicPlayerType type, const MP3Info* entry, int percent, long, long) override;
    void OnPlayerPreviewDownloadCompleted(MusicPlayerType type, const MP3Info* entry) override;
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;

    void RequestImage();
    void RequestPrice();

    // For tests.
    Qel::Ui::Controls::ListView* GetList() const { return m_pListView; }
    BasketRenderer* GetBasketRenderer(int i) const { return Has(i) ? m_basketRenderers[i].get() : nullptr; }
    PlayStateRenderer* GetPlayRenderer(int i) const { return Has(i) ? m_playRenderers[i].get() : nullptr; }
    TrackRenderer* GetTrackRenderer(int i) const { return Has(i) ? m_trackRenderers[i].get() : nullptr; }
    bool IsPlayTimerRunning() const { return m_pPlayTimer != nullptr; }
    bool IsPriceRetryPending() const { return m_priceRetry.Pending(); }

protected:
    // The list the form shows: its count, the id of row i, its title and the request for it.
    virtual int Count() const = 0;
    virtual Qel::Base::String IdAt(int i) const = 0;
    virtual Qel::Base::String Title() const = 0;
    virtual void RequestList() = 0;
    // The row at or beyond the held tracks (none: no row).
    virtual Qel::Ui::Controls::ListItemBase* ExtraRow(int, int) { return nullptr; }
    // A list reply has been shown.
    virtual void OnListShown() {}

    Track* TrackAt(int i) const;
    int RowOf(const MP3Info* entry) const;
    bool Has(int i) const { return i >= 0 && i < static_cast<int>(m_trackRenderers.size()); }
    void RefreshRow(int i);
    void RefreshRows();
    void StartPlayTimer();
    void StopPlayTimer();
    // A failed request of a row (its picture or price): true when it was
    // one, the row left as it is and a price an outage made miss kept to be
    // asked again; false for any other request.
    bool RowFetchFailed(RequestType type, const RequestData* data);

    Look m_look;
    Qel::Ui::Controls::Header* m_pHeader = nullptr;
    Qel::Ui::Controls::Footer* m_pFooter = nullptr;
    Qel::Ui::Controls::ListView* m_pListView = nullptr;

private:
    void PlayRow(int index, const Track& track);
    void AddToBasket(int index, const Track& track);
    void ResetRow(int index);
    void AskMissedPrices();

    std::vector<std::unique_ptr<TrackRenderer>> m_trackRenderers;
    std::vector<std::unique_ptr<BasketTrackPlayRenderer>> m_playRenderers;
    std::vector<std::unique_ptr<BasketRenderer>> m_basketRenderers;
    Qel::Base::Runtime::Timer* m_pPlayTimer = nullptr;
    int m_nPendingBasketRow = -1;
    std::set<std::u16string> m_missedPrices;   // the tracks whose price an outage made miss
    MissedFetchRetry m_priceRetry{[this] { AskMissedPrices(); }};
};
