#pragma once
// A plain container on a rectangle with an optional background colour
// (alpha 0: see-through). Subclassed for custom pickers that draw in OnDraw
// and listen to touches. Belongs to its container; main thread.

#include "Qel/Ui/Container.h"
#include "Qel/Ui/Controls/CheckButton.h"

namespace Qel { namespace Ui { namespace Controls {

class Panel : public Container {
public:
    result Construct(const Graphics::Rectangle& rect, GroupStyle groupStyle = GROUP_STYLE_NONE);
    // A panel whose children follow a layout per orientation.
    result Construct(const RelativeLayout& portraitLayout, const RelativeLayout& landscapeLayout,
                     const Graphics::Rectangle& rect, GroupStyle groupStyle = GROUP_STYLE_NONE);
    GroupStyle GetGroupStyle() const { return groupStyle_; }
    const char* GetTypeName() const override { return "Panel"; }

protected:
    void PaintSelf(UiPainter& painter, const Graphics::Rectangle& screen) override;

private:
    GroupStyle groupStyle_ = GROUP_STYLE_NONE;
};

}}}  // namespace Qel::Ui::Controls
