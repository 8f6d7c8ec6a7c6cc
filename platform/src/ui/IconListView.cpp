/*
 * Lays out a provider's icons in a grid that scrolls along one axis and holds items just for the
 * cells in view. Layout is the hub: it reads a stale count, clamps the scroll position, creates
 * items that came into view and gives back those that left. CellRect gives positions in the
 * control with the scroll already taken off, and layout, hit testing and painting share it.
 * Checked marks are kept by index apart from the items, so they outlast an item that is scrolled
 * away.
 */
#include "Qel/Ui/Controls/IconListView.h"

#include <algorithm>
#include <cstdlib>

#include "ui/UiDispatch.h"
#include "ui/UiPainter.h"

namespace Qel { namespace Ui { namespace Controls {

using Graphics::Color;
using Graphics::Point;
using Graphics::Rectangle;

IconListView::IconListView() = default;

IconListView::~IconListView() {
    // The provider may be half destroyed by now (often the holding form).
    for (auto& [i, item] : items_) delete item;
}

result IconListView::Construct(const Rectangle& rect, const Graphics::Dimension& itemBitmapSize, IconListViewStyle style,
                               IconListViewScrollDirection direction, IconListViewScrollStyle) {
    if (itemBitmapSize.width <= 0 || itemBitmapSize.height <= 0) return E_INVALID_ARG;
    itemSize_ = itemBitmapSize;
    style_ = style;
    direction_ = direction;
    return SetBounds(rect);
}

result IconListView::SetItemProvider(IIconListViewItemProvider& provider) {
    // The items belong to the old provider, so they are handed back before provider_ changes.
    DropAll();
    provider_ = &provider;
    counted_ = false;
    return E_SUCCESS;
}

int IconListView::PerLine() const {
    if (IsHorizontal()) {
        // One spacing is added because the last cell needs no gap after it. With no margins, a
        // height of 460, items of 100 and spacing 20, (460 + 20) / 120 gives 4 cells; without the
        // addition only 3 would be counted. The result is at least 1, since callers divide by it.
        int usable = GetHeight() - margins_[ICON_LIST_VIEW_MARGIN_TYPE_TOP] - margins_[ICON_LIST_VIEW_MARGIN_TYPE_BOTTOM] + vSpacing_;
        return std::max(1, usable / std::max(1, CellHeight()));
    }
    int usable = GetWidth() - margins_[ICON_LIST_VIEW_MARGIN_TYPE_LEFT] - margins_[ICON_LIST_VIEW_MARGIN_TYPE_RIGHT] + hSpacing_;
    return std::max(1, usable / std::max(1, CellWidth()));
}

// Includes the gap below the cell, which CellRect takes off again. With pictures of 100, outside
// text of size 20 and spacing 10, this is 100 + 28 + 10 = 138.
int IconListView::CellHeight() const { return itemSize_.height + (textOutside_ ? textSize_ + 8 : 0) + vSpacing_; }

// Vertical lists fill rows left to right and scroll down; horizontal ones
// fill columns top to bottom and scroll sideways.
Rectangle IconListView::CellRect(int index) const {
    int along = index % PerLine();
    int line = index / PerLine();
    int col = IsHorizontal() ? line : along;
    int row = IsHorizontal() ? along : line;
    int x = margins_[ICON_LIST_VIEW_MARGIN_TYPE_LEFT] + col * CellWidth() - (IsHorizontal() ? scroll_ : 0);
    int y = margins_[ICON_LIST_VIEW_MARGIN_TYPE_TOP] + row * CellHeight() - (IsHorizontal() ? 0 : scroll_);
    return Rectangle(x, y, itemSize_.width, CellHeight() - vSpacing_);
}

// A cell that merely touches an edge counts as out of view.
bool IconListView::IsOutOfView(const Rectangle& cell) const {
    return cell.x >= GetWidth() || cell.x + cell.width <= 0 || cell.y >= GetHeight() || cell.y + cell.height <= 0;
}

int IconListView::MaxScroll() const {
    // Rounded up so that a part-filled line counts: 7 items at 3 per line give 9 / 3 = 3 lines.
    int lines = (count_ + PerLine() - 1) / PerLine();
    if (IsHorizontal()) {
        int total = margins_[ICON_LIST_VIEW_MARGIN_TYPE_LEFT] + lines * CellWidth() + margins_[ICON_LIST_VIEW_MARGIN_TYPE_RIGHT];
        return std::max(0, total - GetWidth());
    }
    int total = margins_[ICON_LIST_VIEW_MARGIN_TYPE_TOP] + lines * CellHeight() + margins_[ICON_LIST_VIEW_MARGIN_TYPE_BOTTOM];
    return std::max(0, total - GetHeight());
}

// The provider is called from inside this method, so inLayout_ turns a nested call into a no-op
// instead of letting it change items_ halfway through.
void IconListView::Layout() {
    if (inLayout_ || !provider_) return;
    inLayout_ = true;
    auto token = GetLifeToken();
    if (!counted_) {
        count_ = std::max(0, provider_->GetItemCount());
        counted_ = true;
    }
    // The count or the control's size may have shrunk since the last pass, leaving the old
    // position past the end.
    scroll_ = std::clamp(scroll_, 0, MaxScroll());
    std::set<int> visible;
    for (int i = 0; i < count_; ++i) {
        Rectangle r = CellRect(i);
        if (IsOutOfView(r)) {
            // Past the far edge nothing further is visible.
            if ((IsHorizontal() ? r.x >= GetWidth() : r.y >= GetHeight())) break;
            continue;
        }
        visible.insert(i);
        if (!items_.count(i)) {
            IconListViewItem* item = provider_->CreateItem(i);
            // Creating an item may have destroyed the list, so nothing in it is touched after
            // that.
            if (!*token) return;
            // A null item is not stored, so the next pass asks for it again.
            if (item) items_[i] = item;
        }
    }
    // Collected first because Drop erases from items_, which would break the iterator of a loop
    // over it.
    std::vector<int> gone;
    for (auto& [i, item] : items_)
        if (!visible.count(i)) gone.push_back(i);
    for (int i : gone) Drop(i);
    inLayout_ = false;
}

// The entry leaves the map before the provider is called, so code that reaches the list from
// DeleteItem cannot find it. If the provider declines the item, it is freed here.
void IconListView::Drop(int index) {
    auto it = items_.find(index);
    if (it == items_.end()) return;
    IconListViewItem* item = it->second;
    items_.erase(it);
    if (!provider_ || !provider_->DeleteItem(index, item)) delete item;
}

// Starts from the first entry each time, since Drop changes the map and so no iterator is kept
// across the call.
void IconListView::DropAll() {
    while (!items_.empty()) Drop(items_.begin()->first);
}

// Checked marks are cleared, but the scroll position is kept as far as the new count allows.
result IconListView::UpdateList() {
    if (!provider_) return E_INVALID_STATE;
    DropAll();
    checked_.clear();
    counted_ = false;
    Layout();
    RequestRedraw();
    return E_SUCCESS;
}

result IconListView::RefreshList(int index, ListRefreshType type) {
    if (!provider_) return E_INVALID_STATE;
    // Makes sure the count has been read before the index is checked against it.
    Layout();
    if (type == LIST_REFRESH_TYPE_ITEM_MODIFY) {
        if (index < 0 || index >= count_) return E_OUT_OF_RANGE;
        Drop(index);
    } else {
        // An add may use index == count_, which appends; a remove must name an existing item. With
        // 5 items, 5 is valid for an add and out of range for a remove.
        if (index < 0 || index > count_ || (type == LIST_REFRESH_TYPE_ITEM_REMOVE && index == count_)) return E_OUT_OF_RANGE;
        // The items after the index are about to be renumbered, so they go back under the numbers
        // they were created with.
        DropAll();
        count_ += type == LIST_REFRESH_TYPE_ITEM_ADD ? 1 : -1;
    }
    Layout();
    RequestRedraw();
    return E_SUCCESS;
}

void IconListView::SetScroll(int position) {
    int old = scroll_;
    scroll_ = std::clamp(position, 0, MaxScroll());
    // Also keeps the end event from repeating: pushing further against the end changes nothing and
    // returns here.
    if (scroll_ == old) return;
    Layout();
    RequestRedraw();
    if (scroll_ == MaxScroll()) {
        DispatchScope scope;
        auto token = GetLifeToken();
        std::vector<IScrollEventListener*> listeners = scrollListeners_;
        // A listener may destroy the list, so callers must not rely on its members after
        // SetScroll.
        for (auto* l : listeners) {
            if (!*token) return;
            l->OnScrollEndReached(*this, SCROLL_END_EVENT_END_BOTTOM);
        }
    }
}

result IconListView::ScrollToItem(int index) {
    Layout();
    if (index < 0 || index >= count_) return E_OUT_OF_RANGE;
    Rectangle r = CellRect(index);
    int start = IsHorizontal() ? r.x : r.y;
    int size = IsHorizontal() ? r.width : r.height;
    int view = IsHorizontal() ? GetWidth() : GetHeight();
    // start is measured from the view's edge, so adding it lines the cell up: scrolled to 200 with
    // a start of -50, the list goes to 150.
    if (start < 0) SetScroll(scroll_ + start);
    else if (start + size > view) SetScroll(scroll_ + start + size - view);
    return E_SUCCESS;
}

// Cell rectangles leave out the spacing, so a point in a gap between cells gives -1.
int IconListView::GetItemIndexFromPosition(const Point& position) const {
    for (int i = 0; i < count_; ++i)
        if (CellRect(i).Contains(position)) return i;
    return -1;
}

result IconListView::SetItemChecked(int index, bool check) {
    if (index < 0) return E_OUT_OF_RANGE;
    if (check) checked_.insert(index);
    else checked_.erase(index);
    return E_SUCCESS;
}

result IconListView::SetMargin(IconListViewMarginType type, int value) {
    // The type indexes margins_, so it is limited to 0 through 3.
    if (type < 0 || type > 3 || value < 0) return E_INVALID_ARG;
    margins_[type] = value;
    return E_SUCCESS;
}

result IconListView::SetItemSpacing(int horizontalSpacing, int verticalSpacing) {
    if (horizontalSpacing < 0 || verticalSpacing < 0) return E_INVALID_ARG;
    hSpacing_ = horizontalSpacing;
    vSpacing_ = verticalSpacing;
    return E_SUCCESS;
}

result IconListView::SetItemTextSize(int size) {
    if (size <= 0) return E_INVALID_ARG;
    textSize_ = size;
    return E_SUCCESS;
}

// Scrolls the item into view first, so the bounds describe where it is after the move. An index
// out of range gives a default rectangle.
Rectangle IconListView::GetItemScreenBounds(int index) {
    if (IsFailed(ScrollToItem(index))) return Rectangle();
    Rectangle r = CellRect(index);
    Rectangle screen = GetAbsoluteBounds();
    return Rectangle(screen.x + r.x, screen.y + r.y, r.width, r.height);
}

// Applies the list's style before telling listeners: a mark list toggles the item, a radio list
// leaves it as the only checked one, and other styles just report it as selected.
bool IconListView::TapItem(int index) {
    Layout();
    if (index < 0 || index >= count_) return false;
    IconListViewItemStatus status = ICON_LIST_VIEW_ITEM_SELECTED;
    if (style_ == ICON_LIST_VIEW_STYLE_MARK) {
        SetItemChecked(index, !IsItemChecked(index));
        status = IsItemChecked(index) ? ICON_LIST_VIEW_ITEM_CHECKED : ICON_LIST_VIEW_ITEM_UNCHECKED;
    } else if (style_ == ICON_LIST_VIEW_STYLE_RADIO) {
        checked_.clear();
        checked_.insert(index);
        status = ICON_LIST_VIEW_ITEM_CHECKED;
    }
    RequestRedraw();
    DispatchScope scope;
    auto token = GetLifeToken();
    std::vector<IIconListViewItemEventListener*> listeners = itemListeners_;
    for (auto* l : listeners) {
        // Leaves the loop instead of returning false, because the tap did take effect; no member
        // is used after it.
        if (!*token) break;
        l->OnIconListViewItemStateChanged(*this, index, status);
    }
    return true;
}

// Text can be read only from items now held; one scrolled out of view gives an empty string.
Base::String IconListView::GetItemText(int index) const {
    auto it = items_.find(index);
    return it == items_.end() ? Base::String() : it->second->GetText();
}

void IconListView::OnTouchInput(TouchStatus status, const Point& local, bool) {
    if (status == TOUCH_PRESSED) {
        pressPoint_ = local;
        pressScroll_ = scroll_;
        dragged_ = false;
    } else if (status == TOUCH_MOVED) {
        int delta = IsHorizontal() ? local.x - pressPoint_.x : local.y - pressPoint_.y;
        if (std::abs(delta) >= 16) dragged_ = true;
        // The position is worked out from the press, not from the last move, so clamping at an end
        // adds up no error. Pressed at scroll 100 and moved by -30, the list goes to 130.
        if (dragged_) SetScroll(pressScroll_ - delta);
    } else if (status == TOUCH_CANCELED) {
        // Treats the cancelled touch as a drag, so OnTapped ignores it until the next press clears
        // the flag.
        dragged_ = true;
    }
}

void IconListView::OnTapped(const Point& local) {
    if (dragged_) return;
    int index = GetItemIndexFromPosition(local);
    if (index >= 0) TapItem(index);
}

void IconListView::PaintSelf(UiPainter& painter, const Rectangle& screen) {
    Layout();
    PaintBackground(painter, screen);
    if (count_ == 0) {
        painter.Text(screen, emptyText_, 30, Color(0x80, 0x80, 0x80), ALIGNMENT_CENTER, ALIGNMENT_MIDDLE);
        return;
    }
    for (auto& [i, item] : items_) {
        UiPainter::PartScope part(painter, "item:" + std::to_string(i));
        Rectangle r = CellRect(i);
        Rectangle s(screen.x + r.x, screen.y + r.y, r.width, r.height);
        Rectangle picture(s.x, s.y, itemSize_.width, itemSize_.height);
        if (const Graphics::Bitmap* b = item->GetBitmap(IsItemChecked(i) ? 1 : 0)) painter.Image(picture, *b);
        if (border_ != ICON_LIST_VIEW_ITEM_BORDER_STYLE_NONE) painter.Outline(picture, Color(0xA0, 0xA0, 0xA0));
        // Drawn after the plain border so that the thicker mark covers it.
        if (IsItemChecked(i)) painter.Outline(picture, Color(0x2C, 0x6E, 0xC8), 3);
        // For a picture 100 high and text of size 20, the caption is 24 high and starts at 104
        // when outside, or at 76 when laid over the picture's lower edge.
        Rectangle caption = textOutside_ ? Rectangle(s.x, s.y + itemSize_.height + 4, s.width, textSize_ + 4)
                                         : Rectangle(s.x, s.y + itemSize_.height - textSize_ - 4, s.width, textSize_ + 4);
        painter.Text(caption, item->GetText(), textSize_, textColor_, ALIGNMENT_CENTER, ALIGNMENT_MIDDLE);
    }
}

void IconListView::DescribeState(std::string& out) const {
    // The created figure counts the items held at the moment, so it is normally smaller than the
    // total in a list that scrolls.
    out += " items=" + std::to_string(count_) + " created=" + std::to_string(items_.size());
}

}}}  // namespace Qel::Ui::Controls
