#pragma once
// The header row of a group in a grouped list: a text and an optional picture.

#include "Qel/Ui/Controls/ListItemBase.h"

namespace Qel { namespace Ui { namespace Controls {

class GroupItem : public ListItemBase {
public:
    result Construct(const Graphics::Dimension& itemSize);
    result SetElement(const Base::String& text, const Graphics::Bitmap* pBitmap = nullptr);
    result SetTextColor(const Graphics::Color& color);
    result SetTextSize(int size);

private:
    Graphics::Color textColor_ = Graphics::Color(0x40, 0x40, 0x40);
    int textSize_ = 26;
};

}}}  // namespace Qel::Ui::Controls
