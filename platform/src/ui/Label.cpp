#include "Qel/Ui/Controls/Label.h"

#include "ui/UiBitmaps.h"
#include "ui/UiPainter.h"

namespace Qel { namespace Ui { namespace Controls {

using Graphics::Rectangle;

Label::Label() { SetFocusable(false); }
Label::~Label() = default;

result Label::Construct(const Rectangle& rect, const Base::String& text) {
    result r = SetBounds(rect);
    if (IsFailed(r)) return r;
    text_ = text;
    return E_SUCCESS;
}

void Label::SetText(const Base::String& text) {
    text_ = text;
    RequestRedraw();
}

result Label::SetTextConfig(int size, LabelTextStyle style) {
    if (size <= 0) return E_INVALID_ARG;
    textSize_ = size;
    textStyle_ = style;
    return E_SUCCESS;
}

void Label::SetBackgroundBitmap(const Graphics::Bitmap& bitmap) {
    backgroundBitmap_ = CopyBitmap(&bitmap);
    // The copy is drawn plain (no alpha constant or masking colour), and a
    // stretch of opaque pixels is opaque.
    // The answer stays with the copy, for the canvas that draws it.
    opaque_ = backgroundBitmap_ && backgroundBitmap_->IsOpaque();
}

void Label::PaintSelf(UiPainter& painter, const Rectangle& screen) {
    PaintBackground(painter, screen);
    if (backgroundBitmap_) painter.Image(screen, *backgroundBitmap_);
    const int pad = 4;
    Rectangle box(screen.x + pad, screen.y, screen.width - 2 * pad, screen.height);
    bool bold = textStyle_ == LABEL_TEXT_STYLE_BOLD;
    bool oneLine = painter.Fits(text_, textSize_, bold, box.width) || screen.height < textSize_ * 2;
    if (oneLine && !HasLineBreak(text_)) {
        painter.Text(box, text_, textSize_, textColor_, hAlign_, vAlign_, bold);
    } else {
        painter.WrappedText(box, text_, textSize_, textColor_, hAlign_, bold);
    }
}

}}}  // namespace Qel::Ui::Controls
