#include "Qel/Ui/Controls/ListView.h"

namespace Qel { namespace Ui { namespace Controls {

ListView::ListView() = default;
ListView::~ListView() = default;

result ListView::Construct(const Graphics::Rectangle& rect, bool itemDivider, bool fastScroll) {
    if (!itemDivider) SetItemDividerColor(Graphics::Color(0, 0, 0, 0));
    return SetBounds(rect);
}

result ListView::SetItemProvider(IListViewItemProvider& provider) {
    DropAllRows();
    provider_ = &provider;
    ReloadAll();
    return E_SUCCESS;
}

int ListView::CountRows() { return provider_ ? provider_->GetItemCount() : 0; }

ListItemBase* ListView::CreateRow(int row, int width) { return provider_ ? provider_->CreateItem(row, width) : nullptr; }

void ListView::DeleteRow(int row, ListItemBase* item, int width) {
    if (!provider_ || !provider_->DeleteItem(row, item, width)) delete item;
}

result ListView::UpdateList() {
    if (!provider_) return E_INVALID_STATE;
    checked_.clear();
    disabled_.clear();
    ReloadAll();
    return E_SUCCESS;
}

void ListView::ShiftStates(int from, int delta) {
    auto shift = [&](std::set<int>& s) {
        std::set<int> out;
        for (int i : s) {
            if (delta < 0 && i == from) continue;
            out.insert(i >= from + (delta < 0 ? 1 : 0) ? i + delta : i);
        }
        s.swap(out);
    };
    shift(checked_);
    shift(disabled_);
}

result ListView::RefreshList(int index, ListRefreshType type) {
    if (!provider_) return E_INVALID_STATE;
    EnsureLayout();
    switch (type) {
    case LIST_REFRESH_TYPE_ITEM_ADD:
        if (index < 0 || index > GetRowCount()) return E_OUT_OF_RANGE;
        ShiftStates(index, +1);
        RowInserted(index);
        return E_SUCCESS;
    case LIST_REFRESH_TYPE_ITEM_REMOVE:
        if (index < 0 || index >= GetRowCount()) return E_OUT_OF_RANGE;
        ShiftStates(index, -1);
        RowRemoved(index);
        return E_SUCCESS;
    case LIST_REFRESH_TYPE_ITEM_MODIFY:
        if (index < 0 || index >= GetRowCount()) return E_OUT_OF_RANGE;
        RowModified(index);
        return E_SUCCESS;
    }
    return E_INVALID_ARG;
}

result ListView::ScrollToItem(int index) { return ScrollToRow(index); }

result ListView::ScrollToItem(int index, ListScrollItemAlignment alignment) {
    if (alignment != LIST_SCROLL_ITEM_ALIGNMENT_TOP && alignment != LIST_SCROLL_ITEM_ALIGNMENT_BOTTOM) return E_INVALID_ARG;
    return ScrollRowTo(index, alignment == LIST_SCROLL_ITEM_ALIGNMENT_BOTTOM);
}

result ListView::GetItemIndexFromPosition(const Graphics::Point& position, int& itemIndex, int& elementId) {
    Graphics::Rectangle screen = GetAbsoluteBounds();
    Graphics::Point at(screen.x + position.x, screen.y + position.y);
    itemIndex = RowAtScreenPoint(at);
    elementId = itemIndex >= 0 ? ElementAtScreenPoint(itemIndex, at) : -1;
    return itemIndex >= 0 ? E_SUCCESS : E_OBJ_NOT_FOUND;
}

int ListView::GetItemIndexFromPosition(const Graphics::Point& position) {
    Graphics::Rectangle screen = GetAbsoluteBounds();
    return RowAtScreenPoint(Graphics::Point(screen.x + position.x, screen.y + position.y));
}

result ListView::SetItemChecked(int index, bool check) {
    if (index < 0 || (GetRowCount() > 0 && index >= GetRowCount())) return E_OUT_OF_RANGE;
    if (check) checked_.insert(index);
    else checked_.erase(index);
    RequestRedraw();
    return E_SUCCESS;
}

bool ListView::IsItemChecked(int index) const { return checked_.count(index) != 0; }

result ListView::SetItemEnabled(int index, bool enable) {
    if (index < 0) return E_OUT_OF_RANGE;
    if (enable) disabled_.erase(index);
    else disabled_.insert(index);
    return E_SUCCESS;
}

bool ListView::IsItemEnabled(int index) const { return disabled_.count(index) == 0; }

void ListView::OnRowTapped(int row, int elementId, ListItemBase& item) {
    ListItemStatus status = LIST_ITEM_STATUS_SELECTED;
    switch (item.GetAnnexStyle()) {
    case LIST_ANNEX_STYLE_ONOFF_SLIDING:
    case LIST_ANNEX_STYLE_ONOFF_SLIDING_WITH_DIVIDER:
        // A switch flips when the row itself is tapped, not one of its
        // elements (a row may hold links or an expander beside its switch).
        if (elementId >= 0) break;
        [[fallthrough]];
    case LIST_ANNEX_STYLE_MARK:
        SetItemChecked(row, !IsItemChecked(row));
        status = IsItemChecked(row) ? LIST_ITEM_STATUS_CHECKED : LIST_ITEM_STATUS_UNCHECKED;
        break;
    case LIST_ANNEX_STYLE_RADIO:
        checked_.clear();
        SetItemChecked(row, true);
        status = LIST_ITEM_STATUS_CHECKED;
        break;
    default:
        break;
    }
    auto token = GetLifeToken();
    std::vector<IListViewItemEventListener*> listeners = itemListeners_;
    for (IListViewItemEventListener* l : listeners) {
        if (!*token) return;
        l->OnListViewItemStateChanged(*this, row, elementId, status);
    }
}

void ListView::OnRowLongPressed(int row, int elementId) {
    auto token = GetLifeToken();
    std::vector<IListViewItemEventListener*> listeners = itemListeners_;
    for (IListViewItemEventListener* l : listeners) {
        if (!*token) return;
        bool invoke = false;
        l->OnListViewItemLongPressed(*this, row, elementId, invoke);
    }
}

void ListView::OnRowSwept(int row, SweepDirection direction) {
    auto token = GetLifeToken();
    std::vector<IListViewItemEventListener*> listeners = itemListeners_;
    for (IListViewItemEventListener* l : listeners) {
        if (!*token) return;
        l->OnListViewItemSwept(*this, row, direction);
    }
}

void ListView::OnContextElementTapped(int row, int elementId) {
    auto token = GetLifeToken();
    std::vector<IListViewItemEventListener*> listeners = itemListeners_;
    for (IListViewItemEventListener* l : listeners) {
        if (!*token) return;
        l->OnListViewContextItemStateChanged(*this, row, elementId, LIST_CONTEXT_ITEM_STATUS_SELECTED);
    }
}

}}}  // namespace Qel::Ui::Controls
