#pragma once
// A list row of one text with an optional picture in front of it.

#include "Qel/Ui/Controls/ListItemBase.h"

namespace Qel { namespace Ui { namespace Controls {

class SimpleItem : public ListItemBase {
public:
    result Construct(const Graphics::Dimension& itemSize, ListAnnexStyle style);
    result SetElement(const Base::String& text, const Graphics::Bitmap* pBitmap = nullptr);
};

}}}  // namespace Qel::Ui::Controls
