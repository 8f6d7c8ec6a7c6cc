/*
 * A text box that takes its bounds and then its length limit, stopping if the bounds are refused,
 * and paints through PaintEditBox.
 */
#include "Qel/Ui/Controls/EditArea.h"

#include "ui/UiPainter.h"

namespace Qel { namespace Ui { namespace Controls {

result EditArea::Construct(const Graphics::Rectangle& rect, InputStyle, int limitLength) {
    result r = SetBounds(rect);
    if (IsFailed(r)) return r;
    return SetLimitLength(limitLength);
}

void EditArea::PaintSelf(UiPainter& painter, const Graphics::Rectangle& screen) { PaintEditBox(painter, screen, true); }

}}}  // namespace Qel::Ui::Controls
