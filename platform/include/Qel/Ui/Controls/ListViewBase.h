#pragma once
// The scrolling machinery every row list shares (ListView, GroupedListView,
// List, CustomList): rows of varying height stacked vertically, created
// lazily for the visible window only and dropped when they leave it, a
// vertical drag that scrolls, taps, long presses and sweeps on rows, the
// context menu of a swept row, the empty-list text and scroll listeners.
// Subclasses say how many rows there are, where a row comes from and where
// it goes back to, and what a row event means. Main thread only.

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "Qel/Ui/Control.h"
#include "Qel/Ui/Listeners.h"
#include "Qel/Ui/Controls/IScrollEventListener.h"
#include "Qel/Ui/Controls/ListItemBase.h"

namespace Qel { namespace Ui { namespace Controls {

class ListViewBase : public Control {
public:
    // Height assumed for a row that has not been created yet.
    static constexpr int DEFAULT_ROW_HEIGHT = 100;

    ListViewBase();
    ~ListViewBase() override;

    void SetTextOfEmptyList(const Base::String& text) { emptyText_ = text; }
    // A tap on a link of a row's rich text reports the link here instead
    // of tapping the row.
    void AddUiLinkEventListener(IUiLinkEventListener& l) { AddListenerTo(linkListeners_, l); }
    void RemoveUiLinkEventListener(IUiLinkEventListener& l) { RemoveListenerFrom(linkListeners_, l); }
    Base::String GetTextOfEmptyList() const { return emptyText_; }
    void SetTextColorOfEmptyList(const Graphics::Color& color) { emptyColor_ = color; }
    void SetBitmapOfEmptyList(const Graphics::Bitmap* bitmap);
    void SetItemDividerColor(const Graphics::Color& color) { dividerColor_ = color; }
    void SetSweepEnabled(bool enable) { sweepEnabled_ = enable; }
    result SetFastScrollIndex(const Base::String& text, bool useSearchIcon);
    void AddScrollEventListener(IScrollEventListener& l) { AddListenerTo(scrollListeners_, l); }
    void RemoveScrollEventListener(IScrollEventListener& l) { RemoveListenerFrom(scrollListeners_, l); }
    void AddFastScrollListener(IFastScrollListener& l) { AddListenerTo(fastScrollListeners_, l); }
    void RemoveFastScrollListener(IFastScrollListener& l) { RemoveListenerFrom(fastScrollListeners_, l); }

    int GetScrollPosition() const { return scroll_; }
    result SetScrollPosition(int position);
    result ScrollToTop() { return SetScrollPosition(0); }
    result ScrollToBottom() { return SetScrollPosition(TotalHeight()); }

    result SetBounds(const Graphics::Rectangle& rect) override;
    using Control::SetBounds;
    bool CanScroll(int dx, int dy) const override { return true; }
    void DescribeState(std::string& out) const override;

    // ---- Host side ------------------------------------------------------
    // Creates the rows the visible window needs and drops the others.
    void EnsureLayout();
    int GetRowCount() const { return rowCount_; }
    int GetCreatedRowCount() const { return static_cast<int>(rows_.size()); }
    // The row's item when it exists (scrolls it into view first).
    ListItemBase* GetRowItem(int row, bool scrollIntoView);
    Graphics::Rectangle GetRowScreenBounds(int row);
    // Texts of the created rows, for dumps and the driver.
    Base::String GetRowText(int row);
    // Whether a tap on the row does nothing: a group's header, a disabled row.
    bool IsHeaderRowAt(int row) const { return IsHeaderRow(row); }
    bool IsRowEnabledAt(int row) const { return IsRowEnabled(row); }
    // Touch gestures on a row as a finger makes them; false when the row
    // does not exist. elementId -1 taps the row outside its elements.
    bool TapRow(int row, int elementId = -1);
    bool LongPressRow(int row, int elementId = -1);
    bool SweepRow(int row, SweepDirection direction);
    bool TapContextElement(int row, int elementId);
    // Picks an entry of the fast-scroll index (one character of it).
    bool ChooseFastScrollIndex(const Base::String& entry);
    int GetSweptRow() const { return sweptRow_; }
    bool IsSweepEnabled() const { return sweepEnabled_; }
    // What the list shows: its top row and how far into it it is scrolled;
    // and shows it so again (the rows may have been counted again, their
    // heights taken anew), as far as the list scrolls.
    struct ShownPlace {
        int row = -1;
        int into = 0;
    };
    ShownPlace GetShownPlace();
    void ShowPlace(const ShownPlace& place);

protected:
    // The row source.
    virtual int CountRows() = 0;
    virtual ListItemBase* CreateRow(int row, int width) = 0;
    // Hands a row back; the subclass deletes it (or lets its provider).
    virtual void DeleteRow(int row, ListItemBase* item, int width) = 0;
    virtual bool IsRowChecked(int row) const { return false; }
    virtual bool IsRowEnabled(int row) const { return true; }
    // Header rows (groups) are not tapped, checked or swept.
    virtual bool IsHeaderRow(int row) const { return false; }

    // Row events, after the list updated its own state.
    virtual void OnRowTapped(int row, int elementId, ListItemBase& item) = 0;
    virtual void OnRowLongPressed(int row, int elementId) {}
    virtual void OnRowSwept(int row, SweepDirection direction) {}
    virtual void OnContextElementTapped(int row, int elementId) {}

    // Model changes the subclasses make.
    void ReloadAll();                          // UpdateList
    void RowInserted(int row);
    void RowRemoved(int row);
    void RowModified(int row);
    int TopDrawnRow();
    int BottomDrawnRow();
    result ScrollToRow(int row);
    // Scrolls so that the row's top (or bottom) meets the list's top (or
    // bottom), as far as the list can scroll.
    result ScrollRowTo(int row, bool alignBottom);
    int RowAtScreenPoint(const Graphics::Point& screenPoint);
    // The element of a shown row under a screen point (-1 for none).
    int ElementAtScreenPoint(int row, const Graphics::Point& screenPoint);
    // Height a row is taken to have until it is created.
    virtual int EstimatedRowHeight() const { return DEFAULT_ROW_HEIGHT; }
    // Rows leave room for the fast-scroll index when there is one.
    int RowWidth() const;
    void DropAllRows();

    void PaintSelf(UiPainter& painter, const Graphics::Rectangle& screen) override;
    void OnTouchInput(TouchStatus status, const Graphics::Point& local, bool inside) override;
    void OnTapped(const Graphics::Point& local) override;
    void NotifyScrollEnd(ScrollEndEvent event);
    void NotifyScrollStopped();

private:
    struct Row {
        ListItemBase* item = nullptr;
    };
    int RowTop(int row) const;
    int TotalHeight() const;
    int MaxScroll() const { return std::max(0, TotalHeight() - GetHeight()); }
    void DropRow(int row);
    void ClampScroll();
    void Recount();
    void TapAt(int row, const Graphics::Point& inRow);
    Graphics::Rectangle ContextElementRect(int row, int index) const;
    Graphics::Rectangle FastScrollStrip() const;
    void NotifyFastScroll(int entry);

    int rowCount_ = 0;
    bool counted_ = false;
    std::vector<int> heights_;
    std::map<int, Row> rows_;
    int scroll_ = 0;
    bool inLayout_ = false;
    Base::String emptyText_;
    Graphics::Color emptyColor_ = Graphics::Color(0x80, 0x80, 0x80);
    std::unique_ptr<Graphics::Bitmap> emptyBitmap_;
    Graphics::Color dividerColor_ = Graphics::Color(0xD0, 0xD0, 0xD0);
    bool sweepEnabled_ = true;
    Base::String fastScrollIndex_;
    int sweptRow_ = -1;
    int pressedRow_ = -1;
    Graphics::Point pressPoint_;
    int pressScroll_ = 0;
    bool dragged_ = false;
    bool longPressed_ = false;
    std::vector<IScrollEventListener*> scrollListeners_;
    std::vector<IUiLinkEventListener*> linkListeners_;
    std::vector<IFastScrollListener*> fastScrollListeners_;
};

}}}  // namespace Qel::Ui::Controls
