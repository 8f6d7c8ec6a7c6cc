#pragma once
// A multi-line text input with the overlay keypad. Belongs to its
// container; main thread.

#include "Qel/Ui/Controls/TextEditBase.h"

namespace Qel { namespace Ui { namespace Controls {

class EditArea : public TextEditBase {
public:
    result Construct(const Graphics::Rectangle& rect, InputStyle inputStyle = INPUT_STYLE_OVERLAY, int limitLength = 1000);
    const char* GetTypeName() const override { return "EditArea"; }

protected:
    bool IsMultiLine() const override { return true; }
    void PaintSelf(UiPainter& painter, const Graphics::Rectangle& screen) override;
};

}}}  // namespace Qel::Ui::Controls
