#pragma once
// The older list of custom rows with caller item ids; taps go to
// custom-item listeners with the element hit. Rows handed over belong to
// the list.

#include <vector>

#include "Qel/Ui/Controls/CustomListItem.h"
#include "Qel/Ui/Controls/OwnedRowListBase.h"

namespace Qel { namespace Ui { namespace Controls {

enum CustomListStyle {
    CUSTOM_LIST_STYLE_NORMAL = 0,
    CUSTOM_LIST_STYLE_RADIO = 1,
    CUSTOM_LIST_STYLE_RADIO_WITH_DIVIDER = 2,
    CUSTOM_LIST_STYLE_MARK = 3,
    CUSTOM_LIST_STYLE_MARK_WITH_DIVIDER = 4,
    CUSTOM_LIST_STYLE_ONOFF = 5,
    CUSTOM_LIST_STYLE_ONOFF_WITH_DIVIDER = 6,
};

class CustomList : public OwnedRowListBase {
public:
    result Construct(const Graphics::Rectangle& rect, CustomListStyle style, bool itemDivider = true);
    // The list takes the row (it was allocated with new).
    result AddItem(const CustomListItem& item, int itemId = -1);
    result InsertItemAt(int index, const CustomListItem& item, int itemId = -1);
    result SetItemAt(int index, const CustomListItem& item, int itemId = -1);
    void AddCustomItemEventListener(ICustomItemEventListener& l) { AddListenerTo(itemListeners_, l); }
    void RemoveCustomItemEventListener(ICustomItemEventListener& l) { RemoveListenerFrom(itemListeners_, l); }

    const char* GetTypeName() const override { return "CustomList"; }

protected:
    void OnRowTapped(int row, int elementId, ListItemBase& item) override;

private:
    CustomListStyle style_ = CUSTOM_LIST_STYLE_NORMAL;
    std::vector<ICustomItemEventListener*> itemListeners_;
};

}}}  // namespace Qel::Ui::Controls
