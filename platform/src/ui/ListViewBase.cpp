#include "Qel/Ui/Controls/ListViewBase.h"

#include <algorithm>
#include <cstdlib>

#include "Qel/Ui/Controls/ListContextItem.h"
#include "ui/UiBitmaps.h"
#include "ui/UiDispatch.h"
#include "ui/UiPainter.h"

namespace Qel { namespace Ui { namespace Controls {

using Graphics::Color;
using Graphics::Point;
using Graphics::Rectangle;

namespace {
constexpr int kDragThreshold = 16;
constexpr int kFastScrollWidth = 36;
constexpr int kSweepDistance = 60;
}  // namespace

ListViewBase::ListViewBase() { SetBackgroundColor(Color::COLOR_WHITE); }

ListViewBase::~ListViewBase() {
    // The provider may already be half destroyed (it is often the form that
    // holds this list), so the rows that are left are deleted here.
    for (auto& [row, r] : rows_) delete r.item;
    rows_.clear();
}

void ListViewBase::SetBitmapOfEmptyList(const Graphics::Bitmap* bitmap) { emptyBitmap_ = CopyBitmap(bitmap); }

result ListViewBase::SetFastScrollIndex(const Base::String& text, bool) {
    if (text == fastScrollIndex_) return E_SUCCESS;
    // The rows' width changes with the index, so they are made again.
    DropAllRows();
    fastScrollIndex_ = text;
    RequestRedraw();
    return E_SUCCESS;
}

result ListViewBase::SetBounds(const Rectangle& rect) {
    result r = Control::SetBounds(rect);
    if (IsFailed(r)) return r;
    ClampScroll();
    return E_SUCCESS;
}

void ListViewBase::Recount() {
    int n = CountRows();
    rowCount_ = n < 0 ? 0 : n;
    heights_.assign(rowCount_, EstimatedRowHeight());
    counted_ = true;
}

int ListViewBase::RowTop(int row) const {
    int top = 0;
    for (int i = 0; i < row && i < static_cast<int>(heights_.size()); ++i) top += heights_[i];
    return top;
}

int ListViewBase::TotalHeight() const { return RowTop(static_cast<int>(heights_.size())); }

void ListViewBase::ClampScroll() {
    if (scroll_ > MaxScroll()) scroll_ = MaxScroll();
    if (scroll_ < 0) scroll_ = 0;
}

void ListViewBase::DropRow(int row) {
    auto it = rows_.find(row);
    if (it == rows_.end()) return;
    ListItemBase* item = it->second.item;
    rows_.erase(it);
    DeleteRow(row, item, RowWidth());
}

void ListViewBase::DropAllRows() {
    while (!rows_.empty()) DropRow(rows_.begin()->first);
    sweptRow_ = -1;
}

void ListViewBase::EnsureLayout() {
    if (inLayout_) return;
    inLayout_ = true;
    auto token = GetLifeToken();
    if (!counted_) Recount();
    ClampScroll();
    const int top = scroll_;
    const int bottom = scroll_ + GetHeight();
    std::vector<int> visible;
    int y = 0;
    for (int row = 0; row < rowCount_ && y < bottom; ++row) {
        if (y + heights_[row] > top) {
            if (!rows_.count(row)) {
                ListItemBase* item = CreateRow(row, RowWidth());
                if (!*token) return;
                if (item) {
                    rows_[row].item = item;
                    heights_[row] = std::max(0, item->GetHeight());
                }
            }
            visible.push_back(row);
        }
        y += heights_[row];
    }
    std::vector<int> gone;
    for (auto& [row, r] : rows_)
        if (!std::binary_search(visible.begin(), visible.end(), row)) gone.push_back(row);
    for (int row : gone) {
        DropRow(row);
        if (!*token) return;
    }
    if (sweptRow_ >= rowCount_) sweptRow_ = -1;
    inLayout_ = false;
}

void ListViewBase::ReloadAll() {
    DropAllRows();
    counted_ = false;
    Recount();
    ClampScroll();
    RequestRedraw();
}

// The list keeps its own row count from here on: callers that add rows one
// by one (RefreshList with add) rely on it rather than on the provider.
void ListViewBase::RowInserted(int row) {
    if (!counted_) Recount();
    if (row < 0 || row > rowCount_) return;
    std::map<int, Row> shifted;
    for (auto& [r, v] : rows_) shifted[r >= row ? r + 1 : r] = v;
    rows_.swap(shifted);
    heights_.insert(heights_.begin() + row, EstimatedRowHeight());
    ++rowCount_;
    if (sweptRow_ >= row) ++sweptRow_;
    EnsureLayout();
    RequestRedraw();
}

void ListViewBase::RowRemoved(int row) {
    if (!counted_) Recount();
    if (row < 0 || row >= rowCount_) return;
    DropRow(row);
    std::map<int, Row> shifted;
    for (auto& [r, v] : rows_) shifted[r > row ? r - 1 : r] = v;
    rows_.swap(shifted);
    heights_.erase(heights_.begin() + row);
    --rowCount_;
    if (sweptRow_ == row) sweptRow_ = -1;
    else if (sweptRow_ > row) --sweptRow_;
    ClampScroll();
    EnsureLayout();
    RequestRedraw();
}

void ListViewBase::RowModified(int row) {
    if (!counted_) Recount();
    if (row < 0 || row >= rowCount_) return;
    if (rows_.count(row)) {
        DropRow(row);
        EnsureLayout();
    }
    RequestRedraw();
}

result ListViewBase::SetScrollPosition(int position) {
    if (!counted_) Recount();
    int old = scroll_;
    scroll_ = position;
    ClampScroll();
    if (scroll_ == old) return E_SUCCESS;
    EnsureLayout();
    RequestRedraw();
    DispatchScope scope;
    auto token = GetLifeToken();
    std::vector<IScrollEventListener*> listeners = scrollListeners_;
    for (IScrollEventListener* l : listeners) {
        if (!*token) return E_SUCCESS;
        l->OnScrollPositionChanged(*this, scroll_);
    }
    if (!*token) return E_SUCCESS;
    if (scroll_ == 0) NotifyScrollEnd(SCROLL_END_EVENT_END_TOP);
    else if (scroll_ == MaxScroll()) NotifyScrollEnd(SCROLL_END_EVENT_END_BOTTOM);
    return E_SUCCESS;
}

void ListViewBase::NotifyScrollEnd(ScrollEndEvent event) {
    DispatchScope scope;
    auto token = GetLifeToken();
    std::vector<IScrollEventListener*> listeners = scrollListeners_;
    for (IScrollEventListener* l : listeners) {
        if (!*token) return;
        l->OnScrollEndReached(*this, event);
    }
}

void ListViewBase::NotifyScrollStopped() {
    DispatchScope scope;
    auto token = GetLifeToken();
    std::vector<IScrollEventListener*> listeners = scrollListeners_;
    for (IScrollEventListener* l : listeners) {
        if (!*token) return;
        l->OnScrollStopped(*this);
    }
}

result ListViewBase::ScrollToRow(int row) {
    if (!counted_) Recount();
    if (row < 0 || row >= rowCount_) return E_OUT_OF_RANGE;
    int top = RowTop(row);
    if (top < scroll_) return SetScrollPosition(top);
    // Create the row first so its real height decides how far to go.
    int h = heights_[row];
    if (top + h > scroll_ + GetHeight()) SetScrollPosition(top + h - GetHeight());
    EnsureLayout();
    h = heights_[row];
    top = RowTop(row);
    if (top + h > scroll_ + GetHeight()) SetScrollPosition(top + h - GetHeight());
    return E_SUCCESS;
}

result ListViewBase::ScrollRowTo(int row, bool alignBottom) {
    if (!counted_) Recount();
    if (row < 0 || row >= rowCount_) return E_OUT_OF_RANGE;
    // A row put at the bottom is brought into view first, so that its real
    // height decides the place; the top of a row needs only the rows above
    // it, so the list goes there at once (no rows laid out on the way).
    if (alignBottom) {
        result r = ScrollToRow(row);
        if (IsFailed(r)) return r;
    }
    // Rows created on the way may change the heights above: settle.
    for (int pass = 0; pass < 4; ++pass) {
        int target = alignBottom ? RowTop(row) + heights_[row] - GetHeight() : RowTop(row);
        int before = scroll_;
        SetScrollPosition(target);
        EnsureLayout();
        if (scroll_ == before && target == (alignBottom ? RowTop(row) + heights_[row] - GetHeight() : RowTop(row))) break;
    }
    return E_SUCCESS;
}

int ListViewBase::ElementAtScreenPoint(int row, const Point& screenPoint) {
    EnsureLayout();
    auto it = rows_.find(row);
    if (it == rows_.end() || it->second.item == nullptr) return -1;
    Rectangle screen = GetAbsoluteBounds();
    Point local(screenPoint.x - screen.x, screenPoint.y - (screen.y + RowTop(row) - scroll_));
    return it->second.item->GetElementIdAt(local);
}

int ListViewBase::TopDrawnRow() {
    EnsureLayout();
    int y = 0;
    for (int row = 0; row < rowCount_; ++row) {
        if (y + heights_[row] > scroll_) return row;
        y += heights_[row];
    }
    return -1;
}

ListViewBase::ShownPlace ListViewBase::GetShownPlace() {
    ShownPlace place;
    place.row = TopDrawnRow();
    if (place.row >= 0) place.into = scroll_ - RowTop(place.row);
    return place;
}

void ListViewBase::ShowPlace(const ShownPlace& place) {
    if (place.row < 0 || IsFailed(ScrollRowTo(place.row, false))) return;
    if (place.into > 0) SetScrollPosition(scroll_ + place.into);
}

int ListViewBase::BottomDrawnRow() {
    EnsureLayout();
    int y = 0;
    int last = -1;
    for (int row = 0; row < rowCount_ && y < scroll_ + GetHeight(); ++row) {
        if (y + heights_[row] > scroll_) last = row;
        y += heights_[row];
    }
    return last;
}

int ListViewBase::RowAtScreenPoint(const Point& screenPoint) {
    Rectangle screen = GetAbsoluteBounds();
    if (!screen.Contains(screenPoint)) return -1;
    int y = screenPoint.y - screen.y + scroll_;
    int top = 0;
    for (int row = 0; row < rowCount_; ++row) {
        if (y >= top && y < top + heights_[row]) return row;
        top += heights_[row];
    }
    return -1;
}

ListItemBase* ListViewBase::GetRowItem(int row, bool scrollIntoView) {
    if (scrollIntoView) ScrollToRow(row);
    EnsureLayout();
    auto it = rows_.find(row);
    return it == rows_.end() ? nullptr : it->second.item;
}

Rectangle ListViewBase::GetRowScreenBounds(int row) {
    if (IsFailed(ScrollToRow(row))) return Rectangle();
    Rectangle screen = GetAbsoluteBounds();
    return Rectangle(screen.x, screen.y + RowTop(row) - scroll_, RowWidth(), heights_[row]);
}

Base::String ListViewBase::GetRowText(int row) {
    auto it = rows_.find(row);
    return it == rows_.end() ? Base::String() : it->second.item->GetText();
}

void ListViewBase::TapAt(int row, const Point& inRow) {
    auto it = rows_.find(row);
    if (it == rows_.end() || IsHeaderRow(row) || !IsRowEnabled(row)) return;
    ListItemBase* item = it->second.item;
    if (sweptRow_ >= 0) {
        int swept = sweptRow_;
        sweptRow_ = -1;
        RequestRedraw();
        if (swept == row) {
            const ListContextItem* context = item->GetContextItem();
            if (context) {
                const auto& elements = context->GetElements();
                for (int i = 0; i < static_cast<int>(elements.size()); ++i)
                    if (ContextElementRect(row, i).Contains(inRow) && elements[i].enabled) {
                        DispatchScope scope;
                        OnContextElementTapped(row, elements[i].id);
                        return;
                    }
            }
        }
        return;
    }
    DispatchScope scope;
    Graphics::LinkInfo link;
    if (!linkListeners_.empty() && item->GetLinkAt(inRow, link)) {
        auto token = GetLifeToken();
        std::vector<IUiLinkEventListener*> listeners = linkListeners_;
        for (IUiLinkEventListener* l : listeners) {
            if (!*token) return;
            l->OnLinkClicked(*this, link.text, link.type, link.link);
        }
        return;
    }
    OnRowTapped(row, item->GetElementIdAt(inRow), *item);
}

bool ListViewBase::TapRow(int row, int elementId) {
    ListItemBase* item = GetRowItem(row, true);
    if (!item) return false;
    Rectangle r = item->GetElementBounds(elementId);
    Point p = elementId >= 0 && !r.IsEmpty() ? Point(r.x + r.width / 2, r.y + r.height / 2) : Point(2, 2);
    TapAt(row, p);
    return true;
}

bool ListViewBase::LongPressRow(int row, int elementId) {
    ListItemBase* item = GetRowItem(row, true);
    if (!item || IsHeaderRow(row)) return false;
    DispatchScope scope;
    OnRowLongPressed(row, elementId);
    return true;
}

bool ListViewBase::SweepRow(int row, SweepDirection direction) {
    ListItemBase* item = GetRowItem(row, true);
    if (!item || !sweepEnabled_ || IsHeaderRow(row)) return false;
    if (item->GetContextItem()) sweptRow_ = row;
    RequestRedraw();
    DispatchScope scope;
    OnRowSwept(row, direction);
    return true;
}

bool ListViewBase::TapContextElement(int row, int elementId) {
    ListItemBase* item = GetRowItem(row, true);
    if (!item || sweptRow_ != row || !item->GetContextItem()) return false;
    const auto& elements = item->GetContextItem()->GetElements();
    for (int i = 0; i < static_cast<int>(elements.size()); ++i)
        if (elements[i].id == elementId) {
            Rectangle r = ContextElementRect(row, i);
            TapAt(row, Point(r.x + r.width / 2, r.y + r.height / 2));
            return true;
        }
    return false;
}

Rectangle ListViewBase::ContextElementRect(int row, int index) const {
    auto it = rows_.find(row);
    if (it == rows_.end() || !it->second.item->GetContextItem()) return Rectangle();
    int n = static_cast<int>(it->second.item->GetContextItem()->GetElements().size());
    if (n == 0) return Rectangle();
    int w = RowWidth();
    int x0 = w * index / n;
    int x1 = w * (index + 1) / n;
    return Rectangle(x0, 0, x1 - x0, heights_[row]);
}

void ListViewBase::OnTouchInput(TouchStatus status, const Point& local, bool inside) {
    switch (status) {
    case TOUCH_PRESSED:
        // A list reloaded since it was last drawn lays its rows out first,
        // so that the touch finds the row under it and not a dropped one.
        EnsureLayout();
        pressPoint_ = local;
        pressScroll_ = scroll_;
        dragged_ = false;
        longPressed_ = false;
        pressedRow_ = RowAtScreenPoint(Point(GetAbsoluteBounds().x + local.x, GetAbsoluteBounds().y + local.y));
        RequestRedraw();
        break;
    case TOUCH_MOVED: {
        int dx = local.x - pressPoint_.x;
        int dy = local.y - pressPoint_.y;
        if (!dragged_ && (std::abs(dx) >= kDragThreshold || std::abs(dy) >= kDragThreshold)) dragged_ = true;
        if (dragged_ && std::abs(dy) >= std::abs(dx)) SetScrollPosition(pressScroll_ - dy);
        break;
    }
    case TOUCH_LONG_PRESSED:
        if (!dragged_ && pressedRow_ >= 0 && !IsHeaderRow(pressedRow_)) {
            longPressed_ = true;
            auto it = rows_.find(pressedRow_);
            int element = -1;
            if (it != rows_.end())
                element = it->second.item->GetElementIdAt(Point(pressPoint_.x, pressPoint_.y + scroll_ - RowTop(pressedRow_)));
            DispatchScope scope;
            OnRowLongPressed(pressedRow_, element);
        }
        break;
    case TOUCH_RELEASED: {
        int dx = local.x - pressPoint_.x;
        int dy = local.y - pressPoint_.y;
        int row = pressedRow_;
        pressedRow_ = -1;
        RequestRedraw();
        if (dragged_ && std::abs(dx) >= kSweepDistance && std::abs(dx) > std::abs(dy) && row >= 0)
            SweepRow(row, dx < 0 ? SWEEP_DIRECTION_LEFT : SWEEP_DIRECTION_RIGHT);
        else if (dragged_ && scroll_ != pressScroll_)
            NotifyScrollStopped();
        break;
    }
    case TOUCH_CANCELED:
        pressedRow_ = -1;
        dragged_ = true;
        break;
    default:
        break;
    }
}

int ListViewBase::RowWidth() const {
    return fastScrollIndex_.IsEmpty() ? GetWidth() : std::max(0, GetWidth() - kFastScrollWidth);
}

Rectangle ListViewBase::FastScrollStrip() const {
    if (fastScrollIndex_.IsEmpty()) return Rectangle();
    return Rectangle(GetWidth() - kFastScrollWidth, 0, kFastScrollWidth, GetHeight());
}

void ListViewBase::NotifyFastScroll(int entry) {
    Base::String index(fastScrollIndex_[entry]);
    DispatchScope scope;
    auto token = GetLifeToken();
    std::vector<IFastScrollListener*> listeners = fastScrollListeners_;
    for (IFastScrollListener* l : listeners) {
        if (!*token) return;
        l->OnFastScrollIndexSelected(*this, index);
    }
}

bool ListViewBase::ChooseFastScrollIndex(const Base::String& entry) {
    int at = -1;
    if (entry.GetLength() != 1 || IsFailed(fastScrollIndex_.IndexOf(entry[0], 0, at))) return false;
    NotifyFastScroll(at);
    return true;
}

void ListViewBase::OnTapped(const Point& local) {
    if (dragged_ || longPressed_) return;
    Rectangle strip = FastScrollStrip();
    if (!strip.IsEmpty() && strip.Contains(local)) {
        int n = fastScrollIndex_.GetLength();
        NotifyFastScroll(std::min(n - 1, local.y * n / std::max(1, strip.height)));
        return;
    }
    EnsureLayout();   // reloaded between the press and the release
    Rectangle screen = GetAbsoluteBounds();
    int row = RowAtScreenPoint(Point(screen.x + local.x, screen.y + local.y));
    if (row < 0) return;
    TapAt(row, Point(local.x, local.y + scroll_ - RowTop(row)));
}

void ListViewBase::PaintSelf(UiPainter& painter, const Rectangle& screen) {
    EnsureLayout();
    PaintBackground(painter, screen);
    if (rowCount_ == 0) {
        if (emptyBitmap_) {
            int w = emptyBitmap_->GetWidth(), h = emptyBitmap_->GetHeight();
            painter.Image(Rectangle(screen.x + (screen.width - w) / 2, screen.y + screen.height / 2 - h - 10, w, h), *emptyBitmap_);
        }
        painter.Text(Rectangle(screen.x, screen.y + screen.height / 2, screen.width, 40), emptyText_, 30, emptyColor_,
                     ALIGNMENT_CENTER, ALIGNMENT_MIDDLE);
        return;
    }
    for (auto& [row, r] : rows_) {
        Rectangle rect(screen.x, screen.y + RowTop(row) - scroll_, RowWidth(), heights_[row]);
        if (painter.CanSkip(rect)) continue;
        UiPainter::PartScope part(painter, "row:" + std::to_string(row), !IsRowEnabled(row));
        ListItemDrawingStatus status = (row == pressedRow_ && !dragged_) ? LIST_ITEM_DRAWING_STATUS_PRESSED
                                                                          : LIST_ITEM_DRAWING_STATUS_NORMAL;
        // A swept row shows its context buttons instead of itself: an opaque
        // context item hides the row, which is then not drawn at all.
        const ListContextItem* context = row == sweptRow_ ? r.item->GetContextItem() : nullptr;
        if (!context || context->GetBackgroundColor().GetAlpha() < 255)
            r.item->Paint(painter, rect, status, IsRowChecked(row), IsRowEnabled(row));
        painter.Fill(Rectangle(rect.x, rect.y + rect.height - 1, rect.width, 1), dividerColor_);
        if (context) {
            painter.Fill(rect, context->GetBackgroundColor());
            const auto& elements = context->GetElements();
            for (int i = 0; i < static_cast<int>(elements.size()); ++i) {
                UiPainter::PartScope part(painter, "context:" + std::to_string(i), !elements[i].enabled);
                Rectangle e = ContextElementRect(row, i);
                Rectangle s(rect.x + e.x + 6, rect.y + 10, e.width - 12, rect.height - 20);
                if (const Graphics::Bitmap* picture = elements[i].Picture()) {
                    int w = std::min(s.width, picture->GetWidth()), h = std::min(s.height, picture->GetHeight());
                    painter.Image(Rectangle(s.x + (s.width - w) / 2, s.y + (s.height - h) / 2, w, h), *picture);
                    continue;
                }
                painter.Outline(s, Color::COLOR_WHITE);
                painter.Text(s, elements[i].text, 26,
                             elements[i].enabled ? Color(Color::COLOR_WHITE)
                                                 : DimmedTextColor(Color(0x90, 0x90, 0x90), context->GetBackgroundColor()),
                             ALIGNMENT_CENTER, ALIGNMENT_MIDDLE);
            }
        }
    }
    Rectangle strip = FastScrollStrip();
    if (!strip.IsEmpty()) {
        UiPainter::PartScope part(painter, "index");
        // Every entry when they fit at a readable size, else every second,
        // third... (a tap still finds the entry at its height).
        constexpr int kSmallest = 12, kLargest = 22;
        const int n = fastScrollIndex_.GetLength();
        const int every = std::max(1, (n * (kSmallest + 2) + strip.height - 1) / std::max(1, strip.height));
        const int size = std::clamp(strip.height * every / std::max(1, n) - 2, kSmallest, kLargest);
        for (int i = 0; i < n; i += every) {
            Rectangle cell(screen.x + strip.x, screen.y + strip.height * i / n, strip.width, strip.height * every / n);
            painter.Text(cell, Base::String(fastScrollIndex_[i]), size, Color(0x60, 0x60, 0x60), ALIGNMENT_CENTER,
                         ALIGNMENT_MIDDLE);
        }
    }
}

void ListViewBase::DescribeState(std::string& out) const {
    out += " rows=" + std::to_string(rowCount_) + " created=" + std::to_string(rows_.size());
    if (scroll_) out += " scroll=" + std::to_string(scroll_);
    if (sweptRow_ >= 0) out += " swept=" + std::to_string(sweptRow_);
}

}}}  // namespace Qel::Ui::Controls
