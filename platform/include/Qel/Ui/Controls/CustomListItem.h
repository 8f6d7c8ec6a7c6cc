#pragma once
// A row of the older custom list: element contents put into the slots of a
// CustomListItemFormat. Handed to the list, which then owns it.

#include "Qel/Ui/Controls/CustomListItemFormat.h"
#include "Qel/Ui/Controls/ListItemBase.h"

namespace Qel { namespace Ui { namespace Controls {

class CustomListItem : public ListItemBase {
public:
    result Construct(int itemHeight);
    result SetItemFormat(const CustomListItemFormat& itemFormat);
    result SetElement(int elementId, const Base::String& text);
    result SetElement(int elementId, const Graphics::Bitmap& normalBitmap, const Graphics::Bitmap* pFocusedBitmap = nullptr);
    result SetElement(int elementId, const ICustomListElement& element);
    result SetCheckBox(bool enable) { return E_SUCCESS; }

private:
    const CustomListItemFormat::ElementFormat* Slot(int elementId) const;
    const CustomListItemFormat* format_ = nullptr;
};

}}}  // namespace Qel::Ui::Controls
