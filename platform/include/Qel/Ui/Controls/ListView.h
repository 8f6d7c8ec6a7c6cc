#pragma once
// A virtual list: its rows come from an item provider, which the list asks
// for the count and for each row as it scrolls into view, and to which it
// hands rows back when they leave the view or are refreshed. Rows with a
// mark, radio or on/off annex toggle their check state on a tap. Row, context
// and sweep events go to the item listeners. Belongs to its container.

#include <set>
#include <vector>

#include "Qel/Ui/Controls/ListViewBase.h"

namespace Qel { namespace Ui { namespace Controls {

class ListView;

class IListViewItemProvider {
public:
    virtual ~IListViewItemProvider() = default;
    virtual int GetItemCount() = 0;
    // A new row the list owns until it hands it back through DeleteItem.
    virtual ListItemBase* CreateItem(int index, int itemWidth) = 0;
    // True when the provider deleted the row; false lets the list delete it.
    virtual bool DeleteItem(int index, ListItemBase* pItem, int itemWidth) = 0;
};

class IListViewItemEventListener : public virtual IEventListener {
public:
    virtual void OnListViewContextItemStateChanged(ListView& listView, int index, int elementId, ListContextItemStatus status) = 0;
    virtual void OnListViewItemStateChanged(ListView& listView, int index, int elementId, ListItemStatus status) = 0;
    virtual void OnListViewItemSwept(ListView& listView, int index, SweepDirection direction) = 0;
    virtual void OnListViewItemLongPressed(ListView& listView, int index, int elementId, bool& invokeListViewItemCallback) {}
};

class ListView : public ListViewBase {
public:
    ListView();
    ~ListView() override;

    result Construct(const Graphics::Rectangle& rect, bool itemDivider = true, bool fastScroll = false);
    result SetItemProvider(IListViewItemProvider& provider);
    void AddListViewItemEventListener(IListViewItemEventListener& l) { AddListenerTo(itemListeners_, l); }
    void RemoveListViewItemEventListener(IListViewItemEventListener& l) { RemoveListenerFrom(itemListeners_, l); }

    // Drops every row and asks the provider again.
    result UpdateList();
    result RefreshList(int index, ListRefreshType type);
    result ScrollToItem(int index);
    result ScrollToItem(int index, ListScrollItemAlignment alignment);
    int GetTopDrawnItemIndex() { return TopDrawnRow(); }
    int GetBottomDrawnItemIndex() { return BottomDrawnRow(); }
    int GetItemCount() { EnsureLayout(); return GetRowCount(); }
    int GetItemIndexFromPosition(const Graphics::Point& position);
    // The row and element under a point of the list (-1 each for none).
    result GetItemIndexFromPosition(const Graphics::Point& position, int& itemIndex, int& elementId);
    result SetItemChecked(int index, bool check);
    bool IsItemChecked(int index) const;
    result SetItemEnabled(int index, bool enable);
    bool IsItemEnabled(int index) const;

    const char* GetTypeName() const override { return "ListView"; }

protected:
    int CountRows() override;
    ListItemBase* CreateRow(int row, int width) override;
    void DeleteRow(int row, ListItemBase* item, int width) override;
    bool IsRowChecked(int row) const override { return IsItemChecked(row); }
    bool IsRowEnabled(int row) const override { return IsItemEnabled(row); }
    void OnRowTapped(int row, int elementId, ListItemBase& item) override;
    void OnRowLongPressed(int row, int elementId) override;
    void OnRowSwept(int row, SweepDirection direction) override;
    void OnContextElementTapped(int row, int elementId) override;

private:
    void ShiftStates(int from, int delta);

    IListViewItemProvider* provider_ = nullptr;
    std::set<int> checked_;
    std::set<int> disabled_;
    std::vector<IListViewItemEventListener*> itemListeners_;
};

}}}  // namespace Qel::Ui::Controls
