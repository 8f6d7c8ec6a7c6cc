/*
 * Translates between the flat rows that ListViewBase works with and the (group, item) pairs that
 * the provider, the listeners and the public calls use. The row overrides are handed a flat row
 * number, and index_ gives the pair behind it; RowOf goes the other way, from a pair to its row. A
 * row number depends on the groups above it, so it holds only until the index is rebuilt. The
 * checked, disabled and collapsed sets are therefore keyed by group and item instead of by row.
 */
#pragma once
// A virtual list of groups: each group is a header row (a GroupItem) and its
// item rows, all from the provider and created only while visible. Groups
// can be collapsed. Events carry the group and item index. Belongs to its
// container; main thread.

#include <set>
#include <utility>
#include <vector>

#include "Qel/Ui/Controls/GroupItem.h"
#include "Qel/Ui/Controls/ListViewBase.h"

namespace Qel { namespace Ui { namespace Controls {

class GroupedListView;

enum GroupedListViewStyle { GROUPED_LIST_VIEW_STYLE_INDEXED = 0, GROUPED_LIST_VIEW_STYLE_SECTION = 1 };

// Supplies the counts and the row objects. An itemIndex counts within its own group, not over the
// whole list, and headers have their own create and delete calls because they are GroupItem
// objects with no item index.
class IGroupedListViewItemProvider {
public:
    virtual ~IGroupedListViewItemProvider() = default;
    virtual int GetGroupCount() = 0;
    virtual int GetItemCount(int groupIndex) = 0;
    virtual ListItemBase* CreateItem(int groupIndex, int itemIndex, int itemWidth) = 0;
    virtual GroupItem* CreateGroupItem(int groupIndex, int itemWidth) = 0;
    virtual bool DeleteItem(int groupIndex, int itemIndex, ListItemBase* pItem, int itemWidth) = 0;
    virtual bool DeleteGroupItem(int groupIndex, GroupItem* pItem, int itemWidth) = 0;
};

// The virtual base lets one object implement several listener interfaces and still have a single
// IEventListener part.
class IGroupedListViewItemEventListener : public virtual IEventListener {
public:
    virtual void OnGroupedListViewContextItemStateChanged(GroupedListView& listView, int groupIndex, int itemIndex,
                                                          int elementId, ListContextItemStatus status) = 0;
    virtual void OnGroupedListViewItemStateChanged(GroupedListView& listView, int groupIndex, int itemIndex,
                                                   int elementId, ListItemStatus status) = 0;
    virtual void OnGroupedListViewItemSwept(GroupedListView& listView, int groupIndex, int itemIndex,
                                            SweepDirection direction) = 0;
    // Has an empty default, so a listener overrides it only when it needs long presses. The flag
    // is a reference, so what a listener writes there reaches the caller.
    virtual void OnGroupedListViewItemLongPressed(GroupedListView& listView, int groupIndex, int itemIndex,
                                                  int elementId, bool& invokeListViewItemCallback) {}
};

class GroupedListView : public ListViewBase {
public:
    result Construct(const Graphics::Rectangle& rect, GroupedListViewStyle style, bool itemDivider = true,
                     bool fastScroll = false);
    result SetItemProvider(IGroupedListViewItemProvider& provider);
    void AddGroupedListViewItemEventListener(IGroupedListViewItemEventListener& l) { AddListenerTo(itemListeners_, l); }
    void RemoveGroupedListViewItemEventListener(IGroupedListViewItemEventListener& l) { RemoveListenerFrom(itemListeners_, l); }

    result UpdateList();
    // itemIndex -1 refreshes the group's header.
    result RefreshList(int groupIndex, int itemIndex, ListRefreshType type);
    result ScrollToItem(int groupIndex, int itemIndex);
    result GetTopDrawnItemIndex(int& groupIndex, int& itemIndex);
    result GetBottomDrawnItemIndex(int& groupIndex, int& itemIndex);
    result GetItemIndexFromPosition(const Graphics::Point& position, int& groupIndex, int& itemIndex);
    // EnsureLayout runs before counts_ is read, which is why this getter is not const; reading the
    // size alone could give the count from before a pending layout.
    int GetGroupCount() { EnsureLayout(); return static_cast<int>(counts_.size()); }
    int GetItemCountAt(int groupIndex) const;
    result SetItemChecked(int groupIndex, int itemIndex, bool check);
    bool IsItemChecked(int groupIndex, int itemIndex) const;
    result SetItemEnabled(int groupIndex, int itemIndex, bool enable);
    bool IsItemEnabled(int groupIndex, int itemIndex) const;
    result ExpandGroup(int groupIndex);
    result CollapseGroup(int groupIndex);
    // A group counts as expanded unless it is in collapsed_. The index is not checked against the
    // group count, so an unknown group also answers true.
    bool IsGroupExpanded(int groupIndex) const { return collapsed_.count(groupIndex) == 0; }

    const char* GetTypeName() const override { return "GroupedListView"; }

    // Host side: the flat row of a (group, item) pair; item -1 is the header.
    int RowOf(int groupIndex, int itemIndex);

protected:
    int CountRows() override;
    ListItemBase* CreateRow(int row, int width) override;
    void DeleteRow(int row, ListItemBase* item, int width) override;
    bool IsRowChecked(int row) const override;
    bool IsRowEnabled(int row) const override;
    bool IsHeaderRow(int row) const override;
    void OnRowTapped(int row, int elementId, ListItemBase& item) override;
    void OnRowLongPressed(int row, int elementId) override;
    void OnRowSwept(int row, SweepDirection direction) override;
    void OnContextElementTapped(int row, int elementId) override;

private:
    // Const, so const overrides such as IsRowChecked can call it; for the same reason it works
    // from index_ as it stands and cannot rebuild it.
    std::pair<int, int> Locate(int row) const;
    void RebuildIndex();

    GroupedListViewStyle style_ = GROUPED_LIST_VIEW_STYLE_INDEXED;
    IGroupedListViewItemProvider* provider_ = nullptr;
    std::vector<int> counts_;
    // With two expanded groups of 2 and 1 items the entries are (0,-1), (0,0), (0,1), (1,-1),
    // (1,0), so row 3 is the second header.
    std::vector<std::pair<int, int>> index_;   // row -> (group, item or -1)
    // Holds positions, not row objects, so an entry does not depend on its row being created at
    // the moment.
    std::set<std::pair<int, int>> checked_;
    std::set<std::pair<int, int>> disabled_;
    // Starts empty, so groups are expanded until they are collapsed.
    std::set<int> collapsed_;
    std::vector<IGroupedListViewItemEventListener*> itemListeners_;
};

}}}  // namespace Qel::Ui::Controls
