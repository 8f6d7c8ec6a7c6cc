#pragma once
// The genres tab (form 2): under a search bar, the eighteen catalogue
// genres with their pictures and names. A genre becomes the current one
// (another one first drops the albums held for the last) and opens its
// albums; a tap on the search bar opens the search. The header leads to
// the player and the basket. The tab sends no request of its own. Main thread.

#include "Form/Base/BaseTabForm.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/IListViewItemEventListener.h"
#include "Qel/Ui/Controls/IListViewItemProvider.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/Panel.h"
#include "Qel/Ui/Controls/SearchBar.h"

class GenresForm : public BaseTabForm,
                   public Qel::Ui::Controls::IListViewItemProvider,
                   public Qel::Ui::Controls::IListViewItemEventListener {
public:
    enum : int { kPlayerAction = 100, kBasketAction = 110 };
    enum : int { kPictureElement = 300, kNameElement = 310 };
    static constexpr int kGenreCount = 18;

    bool Construct() override;
    result OnInitializing() override;
    result OnTerminating() override;
    result OnDraw() override;
    HistoryFormData* CreateFormData() const override { return new HistoryFormData(); }
    void OnHistoryBack(const HistoryFormData*) override {}
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnTouchReleased(const Qel::Ui::Control& source, const Point& point, const TouchInfo& info) override;
    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;
    void OnPlayerStateChanged(MusicPlayerType type, const MP3Info* entry, MusicPlayerState state) override;

    int GetItemCount() override { return kGenreCount; }
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Qel::Ui::Controls::ListItemBase* item, int itemWidth) override;
    void OnListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                    Qel::Ui::Controls::ListItemStatus status) override;
    void OnListViewContextItemStateChanged(Qel::Ui::Controls::ListView&, int, int,
                                           Qel::Ui::Controls::ListContextItemStatus) override {}
    void OnListViewItemSwept(Qel::Ui::Controls::ListView&, int, Qel::Ui::Controls::SweepDirection) override {}

    Qel::Ui::Controls::ListView* GetList() const { return m_pList; }

private:
    Qel::Ui::Controls::Header* m_pHeader = nullptr;
    Qel::Ui::Controls::SearchBar* m_pSearchBar = nullptr;
    Qel::Ui::Controls::Panel* m_pSearchOverlay = nullptr;
    Qel::Ui::Controls::ListView* m_pList = nullptr;
};
