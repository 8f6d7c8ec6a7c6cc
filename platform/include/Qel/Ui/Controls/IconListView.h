/*
 * Lays out provider icons in a grid that scrolls along one axis, set by the scroll direction.
 * Layout settles the icon count and is run before the count is reported, while items_ holds just
 * the icons that exist at the moment, under their index. Checked state sits in a separate set, so
 * it can be asked for an icon that has not been created. Cell geometry comes from the picture size
 * plus the spacing, and touches are turned from a local point into an index through the same grid.
 */
#pragma once
// A grid of icons from a provider, created only while visible and handed
// back as they leave the view; a tap reports the icon's index. Belongs to
// its container; main thread.

#include <map>
#include <set>
#include <vector>

#include "Qel/Ui/Control.h"
#include "Qel/Ui/Controls/IScrollEventListener.h"
#include "Qel/Ui/Controls/IconListViewItem.h"
#include "Qel/Ui/Controls/ListTypes.h"

namespace Qel { namespace Ui { namespace Controls {

class IconListView;

enum IconListViewStyle { ICON_LIST_VIEW_STYLE_NORMAL = 0, ICON_LIST_VIEW_STYLE_RADIO = 1, ICON_LIST_VIEW_STYLE_MARK = 2 };
enum IconListViewScrollDirection { ICON_LIST_VIEW_SCROLL_DIRECTION_VERTICAL = 0, ICON_LIST_VIEW_SCROLL_DIRECTION_HORIZONTAL = 1 };
enum IconListViewScrollStyle { ICON_LIST_VIEW_SCROLL_STYLE_FADE_OUT = 0, ICON_LIST_VIEW_SCROLL_STYLE_FIXED = 1 };
// Checked is 0 and unchecked is 1, so compare a status with the constants; used as a truth value
// it would read the wrong way round.
enum IconListViewItemStatus {
    ICON_LIST_VIEW_ITEM_CHECKED = 0,
    ICON_LIST_VIEW_ITEM_UNCHECKED = 1,
    ICON_LIST_VIEW_ITEM_SELECTED = 2,
    ICON_LIST_VIEW_ITEM_HIGHLIGHTED = 3,
};
enum IconListViewItemBorderStyle { ICON_LIST_VIEW_ITEM_BORDER_STYLE_NONE = 0, ICON_LIST_VIEW_ITEM_BORDER_STYLE_SHADOW = 1, ICON_LIST_VIEW_ITEM_BORDER_STYLE_OUTLINE = 2 };
enum IconListViewItemTextHorizontalAlignment { ICON_LIST_VIEW_ITEM_TEXT_HORIZONTAL_ALIGNMENT_LEFT = 0, ICON_LIST_VIEW_ITEM_TEXT_HORIZONTAL_ALIGNMENT_CENTER = 1, ICON_LIST_VIEW_ITEM_TEXT_HORIZONTAL_ALIGNMENT_RIGHT = 2 };
enum IconListViewItemTextVerticalAlignment { ICON_LIST_VIEW_ITEM_TEXT_VERTICAL_ALIGNMENT_INSIDE_TOP = 0, ICON_LIST_VIEW_ITEM_TEXT_VERTICAL_ALIGNMENT_INSIDE_MIDDLE = 1, ICON_LIST_VIEW_ITEM_TEXT_VERTICAL_ALIGNMENT_INSIDE_BOTTOM = 2, ICON_LIST_VIEW_ITEM_TEXT_VERTICAL_ALIGNMENT_OUTSIDE_TOP = 3, ICON_LIST_VIEW_ITEM_TEXT_VERTICAL_ALIGNMENT_OUTSIDE_BOTTOM = 4 };
enum IconListViewMarginType { ICON_LIST_VIEW_MARGIN_TYPE_LEFT = 0, ICON_LIST_VIEW_MARGIN_TYPE_RIGHT = 1, ICON_LIST_VIEW_MARGIN_TYPE_TOP = 2, ICON_LIST_VIEW_MARGIN_TYPE_BOTTOM = 3 };

// Creates and takes back the icons. CreateItem and DeleteItem work as a pair on the same index,
// and the result of DeleteItem decides who frees the object, so an implementation that deletes the
// item must return true or it would be deleted twice.
class IIconListViewItemProvider {
public:
    virtual ~IIconListViewItemProvider() = default;
    virtual int GetItemCount() = 0;
    virtual IconListViewItem* CreateItem(int index) = 0;
    // True when the provider deleted the item; false lets the list delete it.
    virtual bool DeleteItem(int index, IconListViewItem* pItem) = 0;
};

class IIconListViewItemEventListener : public virtual IEventListener {
public:
    virtual void OnIconListViewItemStateChanged(IconListView& view, int index, IconListViewItemStatus status) = 0;
    // Has an empty default, so listeners for lists without overlay pictures need not implement it.
    virtual void OnIconListViewOverlayBitmapSelected(IconListView& view, int index, int overlayBitmapId) {}
};

class IconListView : public Control {
public:
    IconListView();
    ~IconListView() override;

    result Construct(const Graphics::Rectangle& rect, const Graphics::Dimension& itemBitmapSize,
                     IconListViewStyle style = ICON_LIST_VIEW_STYLE_NORMAL,
                     IconListViewScrollDirection direction = ICON_LIST_VIEW_SCROLL_DIRECTION_VERTICAL,
                     IconListViewScrollStyle scrollStyle = ICON_LIST_VIEW_SCROLL_STYLE_FADE_OUT);
    result SetItemProvider(IIconListViewItemProvider& provider);
    // The listener is passed by reference and kept as a plain pointer, so remove it before it is
    // destroyed.
    void AddIconListViewItemEventListener(IIconListViewItemEventListener& l) { AddListenerTo(itemListeners_, l); }
    void RemoveIconListViewItemEventListener(IIconListViewItemEventListener& l) { RemoveListenerFrom(itemListeners_, l); }
    void AddScrollEventListener(IScrollEventListener& l) { AddListenerTo(scrollListeners_, l); }
    void RemoveScrollEventListener(IScrollEventListener& l) { RemoveListenerFrom(scrollListeners_, l); }

    result UpdateList();
    result RefreshList(int index, ListRefreshType type);
    result ScrollToItem(int index);
    // Runs Layout first so that count_ is current, which is why this is not const.
    int GetItemCount() { Layout(); return count_; }
    int GetItemIndexFromPosition(const Graphics::Point& position) const;
    result SetItemChecked(int index, bool check);
    // Looks in the set alone: an index out of range or without a created icon gives an answer too,
    // and it is false unless that index was put in the set.
    bool IsItemChecked(int index) const { return checked_.count(index) != 0; }
    result SetMargin(IconListViewMarginType type, int value);
    result SetItemSpacing(int horizontalSpacing, int verticalSpacing);
    result SetItemTextSize(int size);
    void SetItemTextHorizontalAlignment(IconListViewItemTextHorizontalAlignment) {}
    // Relies on the order of the enum: the inside values are 0 to 2 and the outside ones 3 and 4,
    // so INSIDE_BOTTOM (2) gives false and OUTSIDE_TOP (3) gives true. A new value must keep the
    // outside ones at 3 or above.
    void SetItemTextVerticalAlignment(IconListViewItemTextVerticalAlignment alignment) { textOutside_ = alignment >= 3; }
    void SetItemBorderStyle(IconListViewItemBorderStyle style) { border_ = style; }
    void SetTouchAnimationEnabled(bool) {}
    void SetTextOfEmptyList(const Base::String& text) { emptyText_ = text; }
    void SetItemTextColor(const Graphics::Color& color) { textColor_ = color; }

    const char* GetTypeName() const override { return "IconListView"; }
    void DescribeState(std::string& out) const override;
    // Answers true whatever the distances are, so the caller learns nothing here about the scroll
    // direction or about having reached an end.
    bool CanScroll(int dx, int dy) const override { return true; }

    // Host side.
    Graphics::Rectangle GetItemScreenBounds(int index);
    bool TapItem(int index);
    // Counts the icons that exist now, which can be far fewer than GetItemCount reports.
    int GetCreatedItemCount() const { return static_cast<int>(items_.size()); }
    Base::String GetItemText(int index) const;

protected:
    void PaintSelf(UiPainter& painter, const Graphics::Rectangle& screen) override;
    void OnTouchInput(TouchStatus status, const Graphics::Point& local, bool inside) override;
    void OnTapped(const Graphics::Point& local) override;

private:
    void Layout();
    void Drop(int index);
    void DropAll();
    bool IsHorizontal() const { return direction_ == ICON_LIST_VIEW_SCROLL_DIRECTION_HORIZONTAL; }
    // Icons per line: per row when scrolling down, per column when sideways.
    int PerLine() const;
    bool IsOutOfView(const Graphics::Rectangle& cell) const;
    // The step from one cell to the next, not the width of the picture: a picture 100 wide with
    // the default spacing of 10 gives 110.
    int CellWidth() const { return itemSize_.width + hSpacing_; }
    int CellHeight() const;
    Graphics::Rectangle CellRect(int index) const;   // local, scrolled
    int MaxScroll() const;
    void SetScroll(int position);

    IIconListViewItemProvider* provider_ = nullptr;
    Graphics::Dimension itemSize_;
    IconListViewStyle style_ = ICON_LIST_VIEW_STYLE_NORMAL;
    IconListViewScrollDirection direction_ = ICON_LIST_VIEW_SCROLL_DIRECTION_VERTICAL;
    int count_ = 0;
    bool counted_ = false;
    bool inLayout_ = false;
    // Plain pointers, because the provider may be the one that deletes an icon. Erasing an entry
    // frees nothing, so an icon has to go through DeleteItem before its entry is dropped.
    std::map<int, IconListViewItem*> items_;
    // Indexes, not icons: when the provider's data shifts, the same number stands for a different
    // icon.
    std::set<int> checked_;
    // One position serves both directions; IsHorizontal tells which axis it applies to.
    int scroll_ = 0;
    // One entry for each IconListViewMarginType value, in the order left, right, top, bottom.
    int margins_[4] = {10, 10, 10, 10};
    int hSpacing_ = 10;
    int vSpacing_ = 10;
    int textSize_ = 22;
    // Captions start outside the picture, until an inside alignment is chosen.
    bool textOutside_ = true;
    IconListViewItemBorderStyle border_ = ICON_LIST_VIEW_ITEM_BORDER_STYLE_NONE;
    Base::String emptyText_;
    Graphics::Color textColor_ = Graphics::Color::COLOR_BLACK;
    Graphics::Point pressPoint_;
    int pressScroll_ = 0;
    bool dragged_ = false;
    std::vector<IIconListViewItemEventListener*> itemListeners_;
    std::vector<IScrollEventListener*> scrollListeners_;
};

}}}  // namespace Qel::Ui::Controls
