#pragma once
// A multi-select screen on a plain list: row 0 selects all, row r >= 1
// stands for entry r - 1 of what the subclass lists.

#include "Form/MyMusic/CheckedListForm.h"
#include "Qel/Ui/Controls/IListViewItemEventListener.h"
#include "Qel/Ui/Controls/IListViewItemProvider.h"
#include "Qel/Ui/Controls/ListView.h"

class CheckedListViewForm : public CheckedListForm,
                            public Qel::Ui::Controls::IListViewItemProvider,
                            public Qel::Ui::Controls::IListViewItemEventListener {
public:
    result OnInitializing() override;

    int GetItemCount() override { return GetEntryCount() + 1; }
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Qel::Ui::Controls::ListItemBase* item, int itemWidth) override;
    void OnListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                    Qel::Ui::Controls::ListItemStatus status) override;
    void OnListViewContextItemStateChanged(Qel::Ui::Controls::ListView&, int, int,
                                           Qel::Ui::Controls::ListContextItemStatus) override {}
    void OnListViewItemSwept(Qel::Ui::Controls::ListView&, int, Qel::Ui::Controls::SweepDirection) override {}

    Qel::Ui::Controls::ListView* GetList() const { return m_pList; }

protected:
    using CheckedListForm::CheckedListForm;

    // The list at (0, 0, 480, 576), fed and watched by the screen; false when it cannot be made.
    bool CreateListView();

    virtual int GetEntryCount() const = 0;
    // The row of entry k, or null when the entry is gone.
    virtual Qel::Ui::Controls::ListItemBase* CreateEntryItem(int entry, int itemWidth) = 0;
    // The element id of the select-all row's background.
    virtual int SelectAllBackgroundId() const { return kSelectAllBackground; }

    int GetRowCount() const override { return GetEntryCount(); }
    bool IsRowChecked(int row) const override { return m_pList && m_pList->IsItemChecked(row + 1); }
    void SetRowChecked(int row, bool check) override;
    bool IsSelectAllChecked() const override { return m_pList && m_pList->IsItemChecked(0); }
    void SetSelectAllChecked(bool check) override;

    Qel::Ui::Controls::ListView* m_pList = nullptr;
};
