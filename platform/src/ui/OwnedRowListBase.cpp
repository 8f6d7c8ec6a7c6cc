#include "Qel/Ui/Controls/OwnedRowListBase.h"

namespace Qel { namespace Ui { namespace Controls {

OwnedRowListBase::~OwnedRowListBase() {
    // The scroller must not delete rows this list owns.
    DropAllRows();
}

result OwnedRowListBase::InsertRow(int index, ListItemBase* item, int itemId) {
    std::unique_ptr<ListItemBase> owned(item);
    if (!item) return E_INVALID_ARG;
    if (index < 0 || index > GetItemCount()) return E_OUT_OF_RANGE;
    Entry e;
    e.item = std::move(owned);
    e.id = itemId;
    items_.insert(items_.begin() + index, std::move(e));
    RowInserted(index);
    return E_SUCCESS;
}

result OwnedRowListBase::ReplaceRow(int index, ListItemBase* item, int itemId) {
    std::unique_ptr<ListItemBase> owned(item);
    if (!item) return E_INVALID_ARG;
    if (index < 0 || index >= GetItemCount()) return E_OUT_OF_RANGE;
    // The scroller lets go of the old row before it is deleted.
    DropAllRows();
    items_[index].item = std::move(owned);
    items_[index].id = itemId;
    RowModified(index);
    return E_SUCCESS;
}

result OwnedRowListBase::RemoveItemAt(int index) {
    if (index < 0 || index >= GetItemCount()) return E_OUT_OF_RANGE;
    DropAllRows();
    items_.erase(items_.begin() + index);
    RowRemoved(index);
    return E_SUCCESS;
}

result OwnedRowListBase::RemoveAllItems() {
    DropAllRows();
    items_.clear();
    ReloadAll();
    return E_SUCCESS;
}

result OwnedRowListBase::RefreshItem(int index) {
    if (index < 0 || index >= GetItemCount()) return E_OUT_OF_RANGE;
    RequestRedraw();
    return E_SUCCESS;
}

ListItemBase* OwnedRowListBase::RowAt(int index) const {
    return index >= 0 && index < GetItemCount() ? items_[index].item.get() : nullptr;
}

ListItemBase* OwnedRowListBase::CreateRow(int row, int) { return RowAt(row); }

result OwnedRowListBase::SetItemChecked(int index, bool check) {
    if (index < 0 || index >= GetItemCount()) return E_OUT_OF_RANGE;
    items_[index].checked = check;
    RequestRedraw();
    return E_SUCCESS;
}

bool OwnedRowListBase::IsItemChecked(int index) const {
    return index >= 0 && index < GetItemCount() && items_[index].checked;
}

result OwnedRowListBase::SetItemEnabled(int index, bool enable) {
    if (index < 0 || index >= GetItemCount()) return E_OUT_OF_RANGE;
    items_[index].enabled = enable;
    return E_SUCCESS;
}

bool OwnedRowListBase::IsItemEnabled(int index) const {
    return index >= 0 && index < GetItemCount() && items_[index].enabled;
}

int OwnedRowListBase::GetItemIdAt(int index) const {
    return index >= 0 && index < GetItemCount() ? items_[index].id : -1;
}

int OwnedRowListBase::GetItemIndexFromItemId(int itemId) const {
    for (int i = 0; i < GetItemCount(); ++i)
        if (items_[i].id == itemId) return i;
    return -1;
}

ItemStatus OwnedRowListBase::ToggleOnTap(int row, CheckMode mode) {
    if (mode == CHECK_NONE) return ITEM_SELECTED;
    if (mode == CHECK_RADIO) {
        for (Entry& e : items_) e.checked = false;
        items_[row].checked = true;
        return ITEM_CHECKED;
    }
    items_[row].checked = !items_[row].checked;
    return items_[row].checked ? ITEM_CHECKED : ITEM_UNCHECKED;
}

}}}  // namespace Qel::Ui::Controls
