#include "Qel/Ui/Controls/Panel.h"

#include "ui/UiPainter.h"

namespace Qel { namespace Ui { namespace Controls {

result Panel::Construct(const Graphics::Rectangle& rect, GroupStyle groupStyle) {
    groupStyle_ = groupStyle;
    return SetBounds(rect);
}

result Panel::Construct(const RelativeLayout& portraitLayout, const RelativeLayout& landscapeLayout,
                        const Graphics::Rectangle& rect, GroupStyle groupStyle) {
    SetLayouts(portraitLayout, landscapeLayout);
    return Construct(rect, groupStyle);
}

void Panel::PaintSelf(UiPainter& painter, const Graphics::Rectangle& screen) { PaintBackground(painter, screen); }

}}}  // namespace Qel::Ui::Controls
