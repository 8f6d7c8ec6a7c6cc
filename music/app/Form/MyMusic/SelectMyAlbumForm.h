#pragma once
// The play-list choice (form 41): a create-play-list row on top and every
// user play list. A screen that needs a target play list opens it and stays
// in the history; picking play list k leaves k in the form manager's
// m_nSelectedMyAlbumIndex and goes back, the create row switches to the
// create-play-list screen in this screen's place.

#include "Form/Base/BaseForm.h"
#include "Qel/Ui/Controls/IListViewItemEventListener.h"
#include "Qel/Ui/Controls/IListViewItemProvider.h"
#include "Qel/Ui/Controls/ListView.h"

class SelectMyAlbumForm : public BaseForm,
                          public Qel::Ui::IActionEventListener,
                          public Qel::Ui::Controls::IListViewItemEventListener,
                          public Qel::Ui::Controls::IListViewItemProvider {
public:
    static constexpr int kCancelAction = 201;

    bool Construct() override;
    result OnInitializing() override;
    result OnTerminating() override;
    HistoryFormData* CreateFormData() const override { return new HistoryFormData(); }
    void OnHistoryBack(const HistoryFormData*) override {}
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;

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
