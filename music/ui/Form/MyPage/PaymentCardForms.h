#pragma once
// The account's payment cards: the list (form 63) marks the default card
// and makes a tapped one the default, and leads to adding a card and to the
// remove mode (form 66), where ticked cards are deleted in one go; the
// card-type list (form 65) hands the chosen type back to the add-card
// screen. The forms keep copies of the cards' values, never pointers into
// the data manager. Main thread.

#include <vector>

#include "Form/Base/BaseForm.h"
#include "Form/MyMusic/CheckedListForm.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/GroupedListView.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/IListViewItemEventListener.h"
#include "Qel/Ui/Controls/IListViewItemProvider.h"
#include "Qel/Ui/Controls/ListView.h"

// What a card row shows, copied from the data manager's card.
struct CardRow {
    Qel::Base::String id;
    Qel::Base::String last4;
    Qel::Base::String type;
    bool isDefault = false;
    // The data manager's cards in its order.
    static std::vector<CardRow> HeldCards();
    // The row: the card icon (when there is one) and "type(last4)".
    Qel::Ui::Controls::CustomItem* CreateItem(int itemWidth, Qel::Ui::Controls::ListAnnexStyle annex, int iconId,
                                              int textId) const;
};

class PaymentInfoForm : public BaseForm,
                        public Qel::Ui::IActionEventListener,
                        public Qel::Ui::Controls::IListViewItemProvider,
                        public Qel::Ui::Controls::IListViewItemEventListener {
public:
    enum : int { kPlayerAction = 100, kAddCardAction = 200, kRemoveModeAction = 210 };
    enum : int { kIconElement = 300, kTextElement = 310 };

    bool Construct() override;
    result OnInitializing() override;
    result OnTerminating() override;
    result OnDraw() override;
    HistoryFormData* CreateFormData() const override { return new HistoryFormData(); }
    void OnHistoryBack(const HistoryFormData*) override {}
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;
    void OnPlayerStateChanged(MusicPlayerType type, const MP3Info* entry, MusicPlayerState state) override;
    bool OnPopupLoadingCancelled(int popupId) override;

    int GetItemCount() override { return static_cast<int>(m_cards.size()); }
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int, Qel::Ui::Controls::ListItemBase* item, int) override;
    void OnListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                    Qel::Ui::Controls::ListItemStatus status) override;
    void OnListViewContextItemStateChanged(Qel::Ui::Controls::ListView&, int, int,
                                           Qel::Ui::Controls::ListContextItemStatus) override {}
    void OnListViewItemSwept(Qel::Ui::Controls::ListView&, int, Qel::Ui::Controls::SweepDirection) override {}

    // For tests.
    Qel::Ui::Controls::ListView* GetList() const { return m_pList; }
    const std::vector<CardRow>& GetCards() const { return m_cards; }

private:
    void Redraw();
    // A choice of the default whose outcome is unknown, told once the list
    // was read again or was not.
    void TellChoiceInDoubt(bool listRead);

    Qel::Ui::Controls::Header* m_pHeader = nullptr;
    Qel::Ui::Controls::Footer* m_pFooter = nullptr;
    Qel::Ui::Controls::ListView* m_pList = nullptr;
    std::vector<CardRow> m_cards;
    bool m_bChoiceInDoubt = false;   // the list is being read again after such a choice
};

class RemoveCardForm : public CheckedListForm,
                       public Qel::Ui::Controls::IGroupedListViewItemEventListener,
                       public Qel::Ui::Controls::IGroupedListViewItemProvider {
public:
    enum : int { kDeleteAction = 100, kCancelAction = 110 };
    enum : int { kSelectAllBackground = 330, kSelectAllText = 300, kIconElement = 310, kTextElement = 300 };

    RemoveCardForm();
    result OnInitializing() override;
    result OnTerminating() override;
    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;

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

    Qel::Ui::Controls::GroupedListView* GetList() const { return m_pList; }
    int GetOutstanding() const { return m_nOutstanding; }

protected:
    int GetRowCount() const override { return static_cast<int>(m_cards.size()); }
    bool IsRowChecked(int row) const override;
    void SetRowChecked(int row, bool check) override;
    bool IsSelectAllChecked() const override;
    void SetSelectAllChecked(bool check) override;
    void OnConfirm() override;

private:
    // inDoubt: a deletion whose outcome is unknown (its answer lost, a 5xx).
    void OnDeleteAnswered(bool ok, bool inDoubt = false);

    Qel::Ui::Controls::GroupedListView* m_pList = nullptr;
    std::vector<CardRow> m_cards;
    int m_nOutstanding = 0;
    int m_nFailed = 0;
    int m_nInDoubt = 0;
};

class CardTypeForm : public BaseForm,
                     public Qel::Ui::Controls::IListViewItemProvider,
                     public Qel::Ui::Controls::IListViewItemEventListener {
public:
    bool Construct() override;
    result OnInitializing() override;
    result OnDraw() override { return E_SUCCESS; }
    HistoryFormData* CreateFormData() const override { return new HistoryFormData(); }
    void OnHistoryBack(const HistoryFormData*) override {}

    int GetItemCount() override;
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int, Qel::Ui::Controls::ListItemBase* item, int) override;
    void OnListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                    Qel::Ui::Controls::ListItemStatus status) override;
    void OnListViewContextItemStateChanged(Qel::Ui::Controls::ListView&, int, int,
                                           Qel::Ui::Controls::ListContextItemStatus) override {}
    void OnListViewItemSwept(Qel::Ui::Controls::ListView&, int, Qel::Ui::Controls::SweepDirection) override {}

    Qel::Ui::Controls::ListView* GetList() const { return m_pList; }

private:
    Qel::Ui::Controls::ListView* m_pList = nullptr;
};
