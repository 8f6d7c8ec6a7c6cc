#pragma once
// One album of the basket (form 60): a header row with the album's
// picture, artist, price, label and release date, then one row per track.
// The header previews the whole album, a track row that track; a track's
// basket button puts it into the basket; the header's buttons open the
// artist's page or, for a featured album, its information page; the footer
// buys the album at once or takes it out of the basket. The album is the
// data manager's current album; its details and tracks are fetched behind
// the loading popup when missing. Main thread.

#include "Form/Common/AlbumTracksForm.h"
#include "Form/MyPage/PurchaseRecheck.h"

class BasketAlbumDetailForm : public AlbumTracksForm {
public:
    enum : int { kBuyNowAction = 200, kRemoveAction = 210 };
    enum : int { kArtistInfoElement = 320, kAlbumInfoElement = 330 };
    enum : int {
        kLoadingPopup = 1000, kBuyNowPopup = 2000, kCardPopup = 2100, kCompletePopup = 2200,
        kPreOrderPopup = 2400, kRegisterCardPopup = 2500,
        kUnknownPopup = 2600,   // a purchase that may have gone through: open the purchased music?
    };

    result OnInitializing() override;
    result OnDraw() override;
    HistoryFormData* CreateFormData() const override;
    void OnHistoryBack(const HistoryFormData*) override {}

    int GetGroupCount() override { return 2; }
    int GetItemCount(int group) override;
    Qel::Ui::Controls::ListItemBase* CreateItem(int group, int index, int itemWidth) override;
    Qel::Ui::Controls::GroupItem* CreateGroupItem(int group, int itemWidth) override;
    void OnGroupedListViewItemStateChanged(Qel::Ui::Controls::GroupedListView& list, int group, int index,
                                           int elementId, Qel::Ui::Controls::ListItemStatus status) override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnPopupActionOk(int popupId) override;
    void OnPopupActionCancel(int popupId) override;

    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;

    // Whether the album comes out after today (its release date's columns).
    bool IsPreOrderAlbum() const;
    const PurchaseRecheck& GetRecheck() const { return m_recheck; }

private:
    Qel::Ui::Controls::CustomItem* HeaderRow(int itemWidth);
    void StartPurchase();
    // After a purchase whose answer was lost: the basket and the locker anew, then the message.
    void Recheck();
    void ShowRecheckOutcome();
    bool InBasket() const;

    PurchaseRecheck m_recheck;
};
