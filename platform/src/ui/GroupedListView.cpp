/*
 * Presents groups and their items as one run of rows to a base list that thinks in rows.
 * RebuildIndex writes a (group, item) pair for each row, with item -1 marking a group's header;
 * Locate and RowOf translate between the two forms. Row calls become provider calls or listener
 * events in group and item terms. Checked and disabled marks are keyed by those pairs, not by row,
 * so collapsing a group moves rows without disturbing the marks.
 */
#include "Qel/Ui/Controls/GroupedListView.h"

namespace Qel { namespace Ui { namespace Controls {

result GroupedListView::Construct(const Graphics::Rectangle& rect, GroupedListViewStyle style, bool itemDivider, bool) {
    style_ = style;
    if (!itemDivider) SetItemDividerColor(Graphics::Color(0, 0, 0, 0));
    return SetBounds(rect);
}

result GroupedListView::SetItemProvider(IGroupedListViewItemProvider& provider) {
    // Rows go back through DeleteRow, which uses provider_, so this must come before the provider
    // is replaced.
    DropAllRows();
    provider_ = &provider;
    ReloadAll();
    return E_SUCCESS;
}

// With groups of 2 and 3 items and group 0 collapsed, the rows are (0,-1), (1,-1), (1,0), (1,1),
// (1,2). The collapsed group still has its count of 2 in counts_. A negative count from the
// provider is taken as zero.
void GroupedListView::RebuildIndex() {
    counts_.clear();
    index_.clear();
    if (!provider_) return;
    int groups = provider_->GetGroupCount();
    for (int g = 0; g < groups; ++g) {
        int n = provider_->GetItemCount(g);
        counts_.push_back(n < 0 ? 0 : n);
        index_.push_back({g, -1});
        if (collapsed_.count(g)) continue;
        for (int i = 0; i < counts_.back(); ++i) index_.push_back({g, i});
    }
}

// Counting also rebuilds the index, so row numbers found earlier may mean something else
// afterwards.
int GroupedListView::CountRows() {
    RebuildIndex();
    return static_cast<int>(index_.size());
}

// A row outside the index gives (-1, -1). Callers test the group for this, since item -1 alone
// also means a header.
std::pair<int, int> GroupedListView::Locate(int row) const {
    if (row < 0 || row >= static_cast<int>(index_.size())) return {-1, -1};
    return index_[row];
}

// Pass item -1 to find a group's header. An item inside a collapsed group has no row and gives -1.
int GroupedListView::RowOf(int groupIndex, int itemIndex) {
    EnsureLayout();
    for (int row = 0; row < static_cast<int>(index_.size()); ++row)
        if (index_[row].first == groupIndex && index_[row].second == itemIndex) return row;
    return -1;
}

ListItemBase* GroupedListView::CreateRow(int row, int width) {
    if (!provider_) return nullptr;
    auto [g, i] = Locate(row);
    if (g < 0) return nullptr;
    if (i < 0) return provider_->CreateGroupItem(g, width);
    return provider_->CreateItem(g, i, width);
}

// The row is looked up in the index as it stands, so rows must be handed back before a rebuild
// changes what their numbers mean. The item is freed here when the provider declines, is not set,
// or cannot be asked because a header is not a GroupItem.
void GroupedListView::DeleteRow(int row, ListItemBase* item, int width) {
    auto [g, i] = Locate(row);
    bool deleted = false;
    if (provider_ && g >= 0) {
        if (i < 0) {
            if (auto* group = dynamic_cast<GroupItem*>(item)) deleted = provider_->DeleteGroupItem(g, group, width);
        } else {
            deleted = provider_->DeleteItem(g, i, item, width);
        }
    }
    if (!deleted) delete item;
}

// A row outside the index counts as a header too, since Locate gives item -1 for it.
bool GroupedListView::IsHeaderRow(int row) const { return Locate(row).second < 0; }
bool GroupedListView::IsRowChecked(int row) const { return checked_.count(Locate(row)) != 0; }
bool GroupedListView::IsRowEnabled(int row) const { return disabled_.count(Locate(row)) == 0; }

int GroupedListView::GetItemCountAt(int groupIndex) const {
    return groupIndex >= 0 && groupIndex < static_cast<int>(counts_.size()) ? counts_[groupIndex] : -1;
}

// Checked and disabled marks are forgotten, but collapsed groups stay collapsed.
result GroupedListView::UpdateList() {
    if (!provider_) return E_INVALID_STATE;
    checked_.clear();
    disabled_.clear();
    ReloadAll();
    return E_SUCCESS;
}

// Adds and removes change the groups' counts, so the row index is rebuilt
// from the provider; every created row is handed back and made again.
result GroupedListView::RefreshList(int groupIndex, int itemIndex, ListRefreshType type) {
    if (!provider_) return E_INVALID_STATE;
    EnsureLayout();
    if (groupIndex < 0 || groupIndex >= static_cast<int>(counts_.size())) {
        // An add may name a group that the counts do not yet include, so only the other types are
        // refused here.
        if (type != LIST_REFRESH_TYPE_ITEM_ADD) return E_OUT_OF_RANGE;
    }
    if (type == LIST_REFRESH_TYPE_ITEM_MODIFY) {
        int row = RowOf(groupIndex, itemIndex);
        // An item hidden in a collapsed group has no row to modify and is reported as out of
        // range.
        if (row < 0) return E_OUT_OF_RANGE;
        RowModified(row);
        return E_SUCCESS;
    }
    DropAllRows();
    ReloadAll();
    EnsureLayout();
    return E_SUCCESS;
}

result GroupedListView::ScrollToItem(int groupIndex, int itemIndex) {
    int row = RowOf(groupIndex, itemIndex);
    return row < 0 ? E_OUT_OF_RANGE : ScrollToRow(row);
}

// On success an itemIndex of -1 means the top row is a group header; when nothing is found both
// outputs are -1.
result GroupedListView::GetTopDrawnItemIndex(int& groupIndex, int& itemIndex) {
    auto [g, i] = Locate(TopDrawnRow());
    groupIndex = g;
    itemIndex = i;
    return g < 0 ? E_OBJ_NOT_FOUND : E_SUCCESS;
}

result GroupedListView::GetBottomDrawnItemIndex(int& groupIndex, int& itemIndex) {
    auto [g, i] = Locate(BottomDrawnRow());
    groupIndex = g;
    itemIndex = i;
    return g < 0 ? E_OBJ_NOT_FOUND : E_SUCCESS;
}

result GroupedListView::GetItemIndexFromPosition(const Graphics::Point& position, int& groupIndex, int& itemIndex) {
    Graphics::Rectangle screen = GetAbsoluteBounds();
    // The position is relative to the control, while the row lookup takes screen coordinates: in a
    // control at (0, 100), position (20, 30) becomes (20, 130).
    auto [g, i] = Locate(RowAtScreenPoint(Graphics::Point(screen.x + position.x, screen.y + position.y)));
    groupIndex = g;
    itemIndex = i;
    return g < 0 ? E_OBJ_NOT_FOUND : E_SUCCESS;
}

result GroupedListView::SetItemChecked(int groupIndex, int itemIndex, bool check) {
    // Only negative indexes are refused, so an item with no row at present, as in a collapsed
    // group, can still be marked.
    if (groupIndex < 0 || itemIndex < 0) return E_OUT_OF_RANGE;
    if (check) checked_.insert({groupIndex, itemIndex});
    else checked_.erase({groupIndex, itemIndex});
    RequestRedraw();
    return E_SUCCESS;
}

bool GroupedListView::IsItemChecked(int groupIndex, int itemIndex) const {
    return checked_.count({groupIndex, itemIndex}) != 0;
}

result GroupedListView::SetItemEnabled(int groupIndex, int itemIndex, bool enable) {
    // Item -1 is accepted, unlike in SetItemChecked, so a group's header can be disabled as well.
    if (groupIndex < 0) return E_OUT_OF_RANGE;
    if (enable) disabled_.erase({groupIndex, itemIndex});
    else disabled_.insert({groupIndex, itemIndex});
    return E_SUCCESS;
}

bool GroupedListView::IsItemEnabled(int groupIndex, int itemIndex) const {
    return disabled_.count({groupIndex, itemIndex}) == 0;
}

result GroupedListView::ExpandGroup(int groupIndex) {
    // Erasing nothing means the group was not collapsed, and the reload is skipped.
    if (!collapsed_.erase(groupIndex)) return E_SUCCESS;
    ReloadAll();
    return E_SUCCESS;
}

result GroupedListView::CollapseGroup(int groupIndex) {
    if (!collapsed_.insert(groupIndex).second) return E_SUCCESS;
    ReloadAll();
    return E_SUCCESS;
}

// Updates the marks according to the row's annex style before any listener is called, so listeners
// that ask IsItemChecked see the new state. Rows of other styles only report as selected.
void GroupedListView::OnRowTapped(int row, int elementId, ListItemBase& item) {
    auto [g, i] = Locate(row);
    ListItemStatus status = LIST_ITEM_STATUS_SELECTED;
    switch (item.GetAnnexStyle()) {
    case LIST_ANNEX_STYLE_MARK:
    case LIST_ANNEX_STYLE_ONOFF_SLIDING:
    case LIST_ANNEX_STYLE_ONOFF_SLIDING_WITH_DIVIDER:
        SetItemChecked(g, i, !IsItemChecked(g, i));
        status = IsItemChecked(g, i) ? LIST_ITEM_STATUS_CHECKED : LIST_ITEM_STATUS_UNCHECKED;
        break;
    case LIST_ANNEX_STYLE_RADIO:
        // A radio choice clears just its own group. erase returns the following entry, so the loop
        // must not step again after it.
        for (auto it = checked_.begin(); it != checked_.end();) it = it->first == g ? checked_.erase(it) : ++it;
        SetItemChecked(g, i, true);
        status = LIST_ITEM_STATUS_CHECKED;
        break;
    default:
        break;
    }
    auto token = GetLifeToken();
    // The copy lets a listener change the registered list, and the token stops the loop if one
    // destroys this view.
    std::vector<IGroupedListViewItemEventListener*> listeners = itemListeners_;
    for (auto* l : listeners) {
        if (!*token) return;
        l->OnGroupedListViewItemStateChanged(*this, g, i, elementId, status);
    }
}

void GroupedListView::OnRowLongPressed(int row, int elementId) {
    auto [g, i] = Locate(row);
    auto token = GetLifeToken();
    std::vector<IGroupedListViewItemEventListener*> listeners = itemListeners_;
    for (auto* l : listeners) {
        if (!*token) return;
        bool invoke = false;
        l->OnGroupedListViewItemLongPressed(*this, g, i, elementId, invoke);
    }
}

void GroupedListView::OnRowSwept(int row, SweepDirection direction) {
    auto [g, i] = Locate(row);
    auto token = GetLifeToken();
    std::vector<IGroupedListViewItemEventListener*> listeners = itemListeners_;
    for (auto* l : listeners) {
        if (!*token) return;
        l->OnGroupedListViewItemSwept(*this, g, i, direction);
    }
}

void GroupedListView::OnContextElementTapped(int row, int elementId) {
    auto [g, i] = Locate(row);
    auto token = GetLifeToken();
    std::vector<IGroupedListViewItemEventListener*> listeners = itemListeners_;
    for (auto* l : listeners) {
        if (!*token) return;
        l->OnGroupedListViewContextItemStateChanged(*this, g, i, elementId, LIST_CONTEXT_ITEM_STATUS_SELECTED);
    }
}

}}}  // namespace Qel::Ui::Controls
