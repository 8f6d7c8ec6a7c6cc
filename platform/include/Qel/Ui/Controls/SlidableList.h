#pragma once
// The older list that holds only a window of its rows: the listener says
// how many rows there are and how high they are together
// (OnListPropertyRequested -> SetItemCountAndHeight), and the list asks
// for rows in batches as it scrolls, at its bottom (OnLoadToBottomRequested
// -> LoadItemToBottom) or its top (OnLoadToTopRequested -> LoadItemToTop).
// Rows far from the shown ones are unloaded again (OnUnloadItemRequested)
// and deleted; rows handed over belong to the list. Rows not loaded yet
// count as the average height. Taps on rows and their elements go to the
// custom-item listeners with the row's item id. Main thread only.

#include <deque>
#include <memory>
#include <vector>

#include "Qel/Ui/Controls/CustomList.h"
#include "Qel/Ui/Controls/CustomListItem.h"
#include "Qel/Ui/Controls/ListViewBase.h"
#include "Qel/Ui/ISlidableListEventListener.h"

namespace Qel { namespace Ui { namespace Controls {

class SlidableList : public ListViewBase {
public:
    ~SlidableList() override;

    result Construct(const Graphics::Rectangle& rect, CustomListStyle style = CUSTOM_LIST_STYLE_NORMAL,
                     bool itemDivider = true);
    void AddSlidableListEventListener(ISlidableListEventListener& l) { AddListenerTo(slideListeners_, l); }
    void RemoveSlidableListEventListener(ISlidableListEventListener& l) { RemoveListenerFrom(slideListeners_, l); }
    void AddCustomItemEventListener(ICustomItemEventListener& l) { AddListenerTo(itemListeners_, l); }
    void RemoveCustomItemEventListener(ICustomItemEventListener& l) { RemoveListenerFrom(itemListeners_, l); }

    // E_INVALID_ARG for a negative count or height.
    result SetItemCountAndHeight(int count, int listHeight);
    int GetItemCount() const { return count_; }
    // The list takes the row (allocated with new); E_OUT_OF_RANGE (and the
    // row deleted) past the first or last row.
    result LoadItemToTop(const CustomListItem& item, int itemId);
    result LoadItemToBottom(const CustomListItem& item, int itemId);
    // Deletes every loaded row; the rows are asked for again when shown.
    result UnloadAllItems();
    // Draws a loaded row again (its height may have changed).
    result RefreshItem(int index);
    // Scrolls so that the row is at the top.
    result ScrollToTop(int index);
    result ScrollToTop() { return ListViewBase::ScrollToTop(); }
    int GetTopDrawnItemIndex() { return TopDrawnRow(); }
    int GetBottomDrawnItemIndex() { return BottomDrawnRow(); }
    bool IsLoadedItem(int index) const;
    int GetLoadedItemCount() const { return static_cast<int>(loaded_.size()); }
    int GetFirstLoadedItemIndex() const { return loaded_.empty() ? -1 : first_; }
    // -1 for a row that is not loaded.
    int GetItemIdAt(int index) const;
    const char* GetTypeName() const override { return "SlidableList"; }
    void DescribeState(std::string& out) const override;

protected:
    int CountRows() override;
    ListItemBase* CreateRow(int row, int width) override;
    void DeleteRow(int row, ListItemBase* item, int width) override;
    void OnRowTapped(int row, int elementId, ListItemBase& item) override;
    int EstimatedRowHeight() const override;

private:
    struct Entry {
        std::unique_ptr<CustomListItem> item;
        int id = -1;
        bool shown = false;   // lent to the scroller right now
    };
    int BatchSize() const;
    // Asks the listeners for rows around a missing row.
    void RequestRows(int row);
    // Unloads rows more than a batch away from the shown ones.
    void Trim();
    void Unload(bool front);

    CustomListStyle style_ = CUSTOM_LIST_STYLE_NORMAL;
    int count_ = 0;
    int totalHeight_ = 0;
    bool asked_ = false;
    bool counting_ = false;
    bool clearing_ = false;
    int first_ = 0;
    int loadAt_ = 0;   // where the first row loaded into an empty window goes
    std::deque<Entry> loaded_;
    std::vector<ISlidableListEventListener*> slideListeners_;
    std::vector<ICustomItemEventListener*> itemListeners_;
};

}}}  // namespace Qel::Ui::Controls
