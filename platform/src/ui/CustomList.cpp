/*
 * A list whose rows are custom items and whose style decides what a tap does to a row's check
 * state. Rows are added, inserted and replaced through the base class, and a tap changes the state
 * first and then reports it to the item listeners.
 */
#include "Qel/Ui/Controls/CustomList.h"

namespace Qel { namespace Ui { namespace Controls {

result CustomList::Construct(const Graphics::Rectangle& rect, CustomListStyle style, bool itemDivider) {
    style_ = style;
    // Alpha 0 makes the divider invisible.
    if (!itemDivider) SetItemDividerColor(Graphics::Color(0, 0, 0, 0));
    return SetBounds(rect);
}

result CustomList::AddItem(const CustomListItem& item, int itemId) { return InsertItemAt(GetItemCount(), item, itemId); }

result CustomList::InsertItemAt(int index, const CustomListItem& item, int itemId) {
    // The row takes a pointer to the caller's own item, not a copy made here.
    return InsertRow(index, const_cast<CustomListItem*>(&item), itemId);
}

result CustomList::SetItemAt(int index, const CustomListItem& item, int itemId) {
    return ReplaceRow(index, const_cast<CustomListItem*>(&item), itemId);
}

void CustomList::OnRowTapped(int row, int elementId, ListItemBase&) {
    CheckMode mode = CHECK_NONE;
    if (style_ == CUSTOM_LIST_STYLE_RADIO || style_ == CUSTOM_LIST_STYLE_RADIO_WITH_DIVIDER) mode = CHECK_RADIO;
    else if (style_ != CUSTOM_LIST_STYLE_NORMAL) mode = CHECK_TOGGLE;
    // Runs before the listeners, so the status they get is the one after the tap.
    ItemStatus status = ToggleOnTap(row, mode);
    RequestRedraw();
    auto token = GetLifeToken();
    std::vector<ICustomItemEventListener*> listeners = itemListeners_;
    for (ICustomItemEventListener* l : listeners) {
        if (!*token) return;
        // A negative element id means the tap hit no element, so the shorter callback is used.
        if (elementId >= 0) l->OnItemStateChanged(*this, row, GetItemIdAt(row), elementId, status);
        else l->OnItemStateChanged(*this, row, GetItemIdAt(row), status);
    }
}

}}}  // namespace Qel::Ui::Controls
