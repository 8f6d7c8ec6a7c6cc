#pragma once
// Popups that offer their choices as rows of a list: the sort order of a
// product list (2016) and the user's gender (2017).

#include "form/MirelPopupBase.h"

#include "Qel/Ui/Controls/ListView.h"

namespace Qel { namespace Ui { namespace Controls { class Button; } } }

// Popup 2016: best selling (7051), price low to high (7052), most recent
// (7053) and rating high to low (7054), or the three without the price when
// 100104 is present; 100097 (required) is the current option in the
// four-row numbering. A tap closes with the row's value, Cancel with -1.
class MirelSortbyPopup : public MirelPopupBase,
                         public Qel::Ui::Controls::IListViewItemProvider,
                         public Qel::Ui::Controls::IListViewItemEventListener {
public:
    static constexpr int ACTION_CANCEL = 5005;
    MirelSortbyPopup();
    MIResult CreateDetail() override;
    MIResult CreateButton() override;
    void HandleButtonAction(int actionId) override;
    virtual void SetTitle();
    virtual MIResult CreateSortbyListView();
    MIResult Load() override;

    int GetItemCount() override { return count_; }
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Qel::Ui::Controls::ListItemBase* item, int itemWidth) override;
    void OnListViewContextItemStateChanged(Qel::Ui::Controls::ListView&, int, int,
                                           Qel::Ui::Controls::ListContextItemStatus) override {}
    void OnListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                    Qel::Ui::Controls::ListItemStatus status) override;
    void OnListViewItemSwept(Qel::Ui::Controls::ListView&, int, Qel::Ui::Controls::SweepDirection) override {}

    Qel::Ui::Controls::ListView* List() const { return list_; }

    int BackKeyAction() const override { return ACTION_CANCEL; }

private:
    bool WithoutPrice() { return ViewParam().HasParam(100104); }

    Qel::Ui::Controls::ListView* list_ = nullptr;
    int current_ = 0;
    int count_ = 0;
    MIString texts_[4];
    int values_[4] = {};
    int elementIds_[4] = {};
};

// Popup 2017: why the gender is asked, male (7056) and female (7057) as
// rows, OK (enabled once a row was tapped) and cancel (-1). 100098 marks a
// row at opening without choosing it.
class MirelGenderSelectPopup : public MirelPopupBase,
                               public Qel::Ui::Controls::IListViewItemProvider,
                               public Qel::Ui::Controls::IListViewItemEventListener {
public:
    static constexpr int ACTION_OK = 5004;
    static constexpr int ACTION_CANCEL = 5005;
    MIResult CreateDetail() override;
    MIResult CreateButton() override;
    void HandleButtonAction(int actionId) override;
    virtual void SetTitle();
    virtual MIResult CreateInformationLabel();
    virtual MIResult CreateSortbyListView();
    MIResult Load() override;

    int GetItemCount() override { return 2; }
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Qel::Ui::Controls::ListItemBase* item, int itemWidth) override;
    void OnListViewContextItemStateChanged(Qel::Ui::Controls::ListView&, int, int,
                                           Qel::Ui::Controls::ListContextItemStatus) override {}
    void OnListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                    Qel::Ui::Controls::ListItemStatus status) override;
    void OnListViewItemSwept(Qel::Ui::Controls::ListView&, int, Qel::Ui::Controls::SweepDirection) override {}

    Qel::Ui::Controls::ListView* List() const { return list_; }

    int BackKeyAction() const override { return ACTION_CANCEL; }

private:
    Qel::Ui::Controls::ListView* list_ = nullptr;
    int preselected_ = 0;
    bool chosen_ = false;
    Qel::Ui::Controls::Button* ok_ = nullptr;
    Qel::Ui::Controls::Button* cancel_ = nullptr;
};
