#pragma once
// The basket (form 59): the albums, then the single tracks of the store
// basket the data manager holds, each with picture, title, artist and price,
// and the basket's total under the list. A track row previews its track; an
// album row opens the album (form 60); a row's context menu buys the item at
// once or removes it; the footer buys or empties the whole basket. Every
// purchase passes the sign-in, pre-order, confirmation and default-card
// checks and ends with the offer of the purchased list. Prices are the
// store's texts; the screen adds nothing up. Main thread.

#include <memory>
#include <vector>

#include "Form/Base/BaseForm.h"
#include "Form/MyPage/BasketRenderers.h"
#include "Form/MyPage/PurchaseRecheck.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/ListContextItem.h"
#include "Qel/Ui/Controls/ListView.h"

class BasketItem;

class BasketListForm : public BaseForm,
                       public Qel::Ui::IActionEventListener,
                       public Qel::Ui::Controls::IListViewItemProvider,
                       public Qel::Ui::Controls::IListViewItemEventListener,
                       public Qel::Base::Runtime::ITimerEventListener {
public:
    enum : int { kPlayerAction = 100, kBuyAllAction = 102, kRemoveAllAction = 103 };
    enum : int { kBuyNowElement = 8008, kRemoveElement = 8009 };
    enum : int {
        kLoadingPopup = 1000,
        kConfirmPopup = 6001,
        kCardPopup = 6002,   // the card confirmation (OK/Cancel) or a purchase error (Close)
        kCompletePopup = 6003,
        kPreOrderPopup = 6006,
        kRegisterCardPopup = 6007,
        kRemoveAllPopup = 6008,
        kUnknownPopup = 6009,   // a purchase that may have gone through: open the purchased music?
        kChangedPopup = 6010,   // a basket change whose answer was lost: the basket read again
    };

    ~BasketListForm() override;
    bool Construct() override;
    result OnInitializing() override;
    result OnTerminating() override;
    result OnDraw() override;
    HistoryFormData* CreateFormData() const override { return new HistoryFormData(); }
    void OnHistoryBack(const HistoryFormData*) override {}

    int GetItemCount() override;
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Qel::Ui::Controls::ListItemBase* item, int itemWidth) override;
    void OnListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                    Qel::Ui::Controls::ListItemStatus status) override;
    void OnListViewContextItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                           Qel::Ui::Controls::ListContextItemStatus status) override;
    void OnListViewItemSwept(Qel::Ui::Controls::ListView&, int, Qel::Ui::Controls::SweepDirection) override {}
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;

    void OnPopupActionOk(int popupId) override;
    void OnPopupActionYes(int popupId) override;
    void OnPopupActionNo(int popupId) override;
    void OnPopupActionCancel(int popupId) override;
    bool OnPopupLoadingCancelled(int popupId) override;

    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;
    void OnPlayerStateChanged(MusicPlayerType type, const MP3Info* entry, MusicPlayerState state) override;
    void OnPlayerOpenFileErrorOccurred(MusicPlayerType type, const MP3Info* entry, unsigned long result) override;
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;

    // Whether an album of the basket (all for -1) is released after today;
    // false when a release date cannot be read.
    bool CheckPreOrderAlbum(bool& isPreOrder, int albumIndex) const;

    // For tests: what is shown and the purchase under way.
    Qel::Ui::Controls::ListView* GetList() const { return m_pListView; }
    bool IsBuyNow() const { return m_bBuyNow; }
    bool IsBuyNowAlbum() const { return m_bBuyNowItemIsAlbum; }
    int GetBuyNowIndex() const { return m_nBuyNowIndex; }
    bool IsRemoveAll() const { return m_bRemoveAll; }
    const PurchaseRecheck& GetRecheck() const { return m_recheck; }
    int GetTrackRendererCount() const { return static_cast<int>(m_trackRenderers.size()); }
    BasketTrackRenderer* GetTrackRenderer(int i) const { return i >= 0 && i < GetTrackRendererCount() ? m_trackRenderers[i].get() : nullptr; }
    BasketTrackPlayRenderer* GetPlayRenderer(int i) const { return i >= 0 && i < GetTrackRendererCount() ? m_playRenderers[i].get() : nullptr; }

private:
    int AlbumCount() const;
    int TrackCount() const;
    BasketItem* AlbumAt(int i) const;
    BasketItem* TrackAt(int i) const;
    // The album or track of a list row (null for titles and other rows).
    BasketItem* ItemAtRow(int index) const;
    void SetUpHeader();
    void SetPlayerButton();
    void SetUpFooter(bool withItems);
    int ListHeight() const;
    void CreateList();
    void RequestMissingPictures();
    void TurnEmpty();
    Qel::Ui::Controls::CustomItem* GroupTitle(int itemWidth, const char16_t* key) const;
    Qel::Ui::Controls::CustomItem* AlbumRow(int index, int itemWidth);
    Qel::Ui::Controls::CustomItem* TrackRow(int index, int itemWidth);
    void Preview(int index);
    void Remove(int index);
    void RemoveAll();
    void StartPurchase(bool buyNow, int index);
    void ShowConfirmation();
    void Purchase();
    void BoughtOne();
    // The items of the purchase under way: the one bought now, or all.
    std::vector<const BasketItem*> PurchaseItems() const;
    // After a purchase whose answer was lost (or, as the screen opens, one
    // not checked since): the basket and the locker anew, what they show
    // sold of the items taken out, then the message.
    void Recheck(const std::vector<const BasketItem*>& items);
    void Reload();
    // The list anew from the basket the data manager holds now.
    void ShowBasketAnew();
    // After a basket change whose outcome is unknown: the basket is read
    // again (the loading popup up) before it is shown.
    void AskBasket();
    // The basket in doubt was not read again (a failure, Back on the read):
    // said, and the screen goes rather than offer what the store may not hold.
    void TellBasketUnread();
    void ClearBuyNow();
    // The item chosen to buy now, found by its id (the basket may have been
    // read again since), with its index among the albums or the tracks;
    // null when it left the basket.
    BasketItem* BuyNowItem(int* index = nullptr) const;
    void ClearFlags();
    void RefreshRow(int row, Qel::Ui::Controls::ListRefreshType type = Qel::Ui::Controls::LIST_REFRESH_TYPE_ITEM_MODIFY);
    bool IsPreviewing(const BasketItem& track) const;
    void ResetBasketTrackRenderer();
    void RemoveRenderersAt(int position);
    void StartPlayTimer();
    void StopPlayTimer();
    void StopPreview();

    Qel::Ui::Controls::ListView* m_pListView = nullptr;
    Qel::Base::String m_strTotalPrice;
    int m_nAlbumCount = 0;
    int m_nTrackCount = 0;
    int m_bHasDefaultCard = 0;
    Qel::Base::String m_strCardText;
    bool m_bBuyNow = false;
    bool m_bBuyNowItemIsAlbum = false;
    bool m_bRemovedItemIsAlbum = false;
    bool m_bRemoveAll = false;
    bool m_bAskingBasket = false;   // the list waits for the basket read again
    int m_nBuyNowIndex = -1;
    Qel::Base::String m_strBuyNowItemId;
    std::vector<Qel::Base::String> m_pendingAlbumIds;
    std::vector<std::unique_ptr<BasketTrackRenderer>> m_trackRenderers;
    std::vector<std::unique_ptr<BasketTrackPlayRenderer>> m_playRenderers;
    Qel::Base::Runtime::Timer* m_pPlayTimer = nullptr;
    Qel::Ui::Controls::ListContextItem m_contextItem;
    PurchaseRecheck m_recheck;
};
