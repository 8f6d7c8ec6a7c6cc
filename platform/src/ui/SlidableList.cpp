/*
 * Keeps a sliding window of loaded rows over a longer list and has listeners supply rows as the
 * scroller reaches them. The window is loaded_, whose front entry is row first_, so its rows are
 * always consecutive. CreateRow asks for a missing row through RequestRows, and listeners answer
 * by calling LoadItemToTop or LoadItemToBottom before they return. DeleteRow only marks a row as
 * not shown; Trim then unloads rows far from the shown ones. While clearing_ is set, neither
 * trimming nor unload events happen.
 */
#include "Qel/Ui/Controls/SlidableList.h"

#include <algorithm>

#include "ui/UiDispatch.h"

namespace Qel { namespace Ui { namespace Controls {

SlidableList::~SlidableList() {
    // Set before the rows go, so that DeleteRow does not trim and no listener is called from the
    // destructor.
    clearing_ = true;
    DropAllRows();
}

result SlidableList::Construct(const Graphics::Rectangle& rect, CustomListStyle style, bool itemDivider) {
    style_ = style;
    if (!itemDivider) SetItemDividerColor(Graphics::Color(0, 0, 0, 0));
    return SetBounds(rect);
}

result SlidableList::SetItemCountAndHeight(int count, int listHeight) {
    if (count < 0 || listHeight < 0) return E_INVALID_ARG;
    count_ = count;
    totalHeight_ = listHeight;
    asked_ = true;
    while (!loaded_.empty() && first_ + static_cast<int>(loaded_.size()) > count_) loaded_.pop_back();
    // When a listener sets the count from inside CountRows, the reload is left out, as the list is
    // already in the middle of counting.
    if (!counting_) ReloadAll();
    return E_SUCCESS;
}

int SlidableList::EstimatedRowHeight() const {
    // A list 1000 high with 10 rows gives 100 per row; the lower bound of 1 keeps the result
    // usable as a divisor.
    return count_ > 0 && totalHeight_ > 0 ? std::max(1, totalHeight_ / count_) : DEFAULT_ROW_HEIGHT;
}

int SlidableList::CountRows() {
    if (!asked_) {
        // Marked before the listeners run, so a nested count does not ask them a second time.
        asked_ = true;
        counting_ = true;
        auto token = GetLifeToken();
        std::vector<ISlidableListEventListener*> listeners = slideListeners_;
        for (ISlidableListEventListener* l : listeners) {
            l->OnListPropertyRequested(*this);
            if (!*token) return 0;
        }
        counting_ = false;
    }
    return count_;
}

// Rows that fill the view plus one: a view 800 high with rows of 100 gives 9.
int SlidableList::BatchSize() const { return std::max(1, GetHeight() / std::max(1, EstimatedRowHeight()) + 1); }

bool SlidableList::IsLoadedItem(int index) const {
    return index >= first_ && index < first_ + static_cast<int>(loaded_.size());
}

int SlidableList::GetItemIdAt(int index) const { return IsLoadedItem(index) ? loaded_[index - first_].id : -1; }

void SlidableList::RequestRows(int row) {
    int last = first_ + static_cast<int>(loaded_.size());   // one past the last loaded row
    bool toTop = !loaded_.empty() && row == first_ - 1;
    if (!toTop && !(row == last && !loaded_.empty())) {
        // Not next to the window (a jump): the scroller lets go of every
        // row first, so none of its rows is deleted under it, and a new
        // window starts at the row.
        clearing_ = true;
        DropAllRows();
        clearing_ = false;
        while (!loaded_.empty()) Unload(false);
        // The first item loaded into the empty window takes this row, whichever end it is loaded
        // to.
        loadAt_ = row;
    }
    auto token = GetLifeToken();
    std::vector<ISlidableListEventListener*> listeners = slideListeners_;
    for (ISlidableListEventListener* l : listeners) {
        // Counts are cut at the list's ends: with a batch of 9, row 4 going up asks for 5 rows,
        // and row 17 of 20 going down asks for 3.
        if (toTop) l->OnLoadToTopRequested(*this, row, std::min(BatchSize(), row + 1));
        else l->OnLoadToBottomRequested(*this, row, std::min(BatchSize(), count_ - row));
        // The first listener that delivers the row ends the round; the token comes first because
        // IsLoadedItem reads members.
        if (!*token || IsLoadedItem(row)) return;
    }
}

ListItemBase* SlidableList::CreateRow(int row, int) {
    if (!IsLoadedItem(row)) {
        auto token = GetLifeToken();
        RequestRows(row);
        if (!*token || !IsLoadedItem(row)) return nullptr;
    }
    Entry& entry = loaded_[row - first_];
    entry.shown = true;
    // The window keeps ownership; the caller gets a plain pointer that is valid while the entry
    // stays loaded.
    return entry.item.get();
}

void SlidableList::DeleteRow(int row, ListItemBase*, int) {
    if (IsLoadedItem(row)) loaded_[row - first_].shown = false;
    if (!clearing_) Trim();
}

void SlidableList::Trim() {
    int firstShown = -1, lastShown = -1;
    for (int i = 0; i < static_cast<int>(loaded_.size()); ++i) {
        if (!loaded_[i].shown) continue;
        if (firstShown < 0) firstShown = first_ + i;
        lastShown = first_ + i;
    }
    if (firstShown < 0) return;   // nothing shown right now: keep the window for the next layout
    // One batch is kept on either side: with rows 20 to 27 shown and a batch of 9, rows 11 to 36
    // may stay.
    int margin = BatchSize();
    while (!loaded_.empty() && first_ < firstShown - margin) Unload(true);
    while (!loaded_.empty() && first_ + static_cast<int>(loaded_.size()) - 1 > lastShown + margin) Unload(false);
}

void SlidableList::Unload(bool front) {
    // The row number is worked out before the entry is popped, since first_ and the size both
    // change below.
    int row = front ? first_ : first_ + static_cast<int>(loaded_.size()) - 1;
    std::unique_ptr<CustomListItem> item;
    if (front) {
        item = std::move(loaded_.front().item);
        loaded_.pop_front();
        ++first_;
    } else {
        item = std::move(loaded_.back().item);
        loaded_.pop_back();
    }
    if (clearing_) return;
    std::vector<ISlidableListEventListener*> listeners = slideListeners_;
    for (ISlidableListEventListener* l : listeners) l->OnUnloadItemRequested(*this, row);
}

result SlidableList::LoadItemToTop(const CustomListItem& item, int itemId) {
    // Ownership is taken before the range check, so an item refused with E_OUT_OF_RANGE is deleted
    // here and the caller must not use it again.
    std::unique_ptr<CustomListItem> owned(const_cast<CustomListItem*>(&item));
    int at = loaded_.empty() ? loadAt_ : first_ - 1;
    if (at < 0 || at >= count_) return E_OUT_OF_RANGE;
    loaded_.push_front(Entry{std::move(owned), itemId, false});
    first_ = at;
    return E_SUCCESS;
}

result SlidableList::LoadItemToBottom(const CustomListItem& item, int itemId) {
    std::unique_ptr<CustomListItem> owned(const_cast<CustomListItem*>(&item));
    int at = loaded_.empty() ? loadAt_ : first_ + static_cast<int>(loaded_.size());
    if (at < 0 || at >= count_) return E_OUT_OF_RANGE;
    if (loaded_.empty()) first_ = at;
    loaded_.push_back(Entry{std::move(owned), itemId, false});
    return E_SUCCESS;
}

result SlidableList::UnloadAllItems() {
    clearing_ = true;
    DropAllRows();
    loaded_.clear();
    clearing_ = false;
    first_ = loadAt_ = 0;
    ReloadAll();
    return E_SUCCESS;
}

result SlidableList::RefreshItem(int index) {
    if (index < 0 || index >= count_) return E_OUT_OF_RANGE;
    RowModified(index);
    return E_SUCCESS;
}

result SlidableList::ScrollToTop(int index) { return ScrollRowTo(index, false); }

void SlidableList::OnRowTapped(int row, int elementId, ListItemBase&) {
    ItemStatus status = ITEM_SELECTED;
    RequestRedraw();
    DispatchScope scope;
    auto token = GetLifeToken();
    // Looked up before any handler runs, so every listener gets the same id even if one of them
    // unloads the row.
    int itemId = GetItemIdAt(row);
    std::vector<ICustomItemEventListener*> listeners = itemListeners_;
    for (ICustomItemEventListener* l : listeners) {
        if (!*token) return;
        // A negative element id means the tap is reported for the row as a whole, without an
        // element.
        if (elementId >= 0) l->OnItemStateChanged(*this, row, itemId, elementId, status);
        else l->OnItemStateChanged(*this, row, itemId, status);
    }
}

void SlidableList::DescribeState(std::string& out) const {
    ListViewBase::DescribeState(out);
    out += " count=" + std::to_string(count_);
    if (style_ != CUSTOM_LIST_STYLE_NORMAL) out += " liststyle=" + std::to_string(style_);
    if (!loaded_.empty())
        out += " loaded=" + std::to_string(first_) + ".." + std::to_string(first_ + static_cast<int>(loaded_.size()) - 1);
}

}}}  // namespace Qel::Ui::Controls
