#pragma once
// The older lists (List, CustomList) hold their rows themselves, each with a
// caller's item id: rows are added, replaced and removed by index and stay
// until removed. This base keeps them, their ids and check states, and
// lends them to the shared scroller. Main thread only.

#include <memory>
#include <vector>

#include "Qel/Ui/Controls/ListViewBase.h"

namespace Qel { namespace Ui { namespace Controls {

class OwnedRowListBase : public ListViewBase {
public:
    ~OwnedRowListBase() override;

    int GetItemCount() const { return static_cast<int>(items_.size()); }
    result RemoveItemAt(int index);
    result RemoveAllItems();
    result SetItemChecked(int index, bool check);
    bool IsItemChecked(int index) const;
    result SetItemEnabled(int index, bool enable);
    bool IsItemEnabled(int index) const;
    int GetItemIdAt(int index) const;
    int GetItemIndexFromItemId(int itemId) const;
    int GetTopItemIndex() { return TopDrawnRow(); }
    int GetBottomItemIndex() { return BottomDrawnRow(); }
    result ScrollToTop() { return ListViewBase::ScrollToTop(); }
    result ScrollToBottom() { return ListViewBase::ScrollToBottom(); }
    result SetTopDrawnItemIndex(int index) { return ScrollToRow(index); }
    result RefreshItem(int index);

protected:
    // Takes the row; on a bad index the row is deleted and the error returned.
    result InsertRow(int index, ListItemBase* item, int itemId);
    result ReplaceRow(int index, ListItemBase* item, int itemId);
    ListItemBase* RowAt(int index) const;

    int CountRows() override { return GetItemCount(); }
    ListItemBase* CreateRow(int row, int width) override;
    void DeleteRow(int row, ListItemBase* item, int width) override {}
    bool IsRowChecked(int row) const override { return IsItemChecked(row); }
    bool IsRowEnabled(int row) const override { return IsItemEnabled(row); }
    enum CheckMode { CHECK_NONE, CHECK_TOGGLE, CHECK_RADIO };
    // Updates the row's check state for a tap; the status the tap reports.
    ItemStatus ToggleOnTap(int row, CheckMode mode);

private:
    struct Entry {
        std::unique_ptr<ListItemBase> item;
        int id = -1;
        bool checked = false;
        bool enabled = true;
    };
    std::vector<Entry> items_;
};

}}}  // namespace Qel::Ui::Controls
