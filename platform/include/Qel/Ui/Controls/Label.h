#pragma once
// A text (and optional background picture) on a rectangle. Text that does
// not fit one line wraps at words. Belongs to its container; main thread.

#include <memory>

#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Control.h"

namespace Qel { namespace Ui { namespace Controls {

enum LabelTextStyle { LABEL_TEXT_STYLE_NORMAL = 0, LABEL_TEXT_STYLE_BOLD = 1, LABEL_TEXT_STYLE_ITALIC = 2 };

class Label : public Control {
public:
    static constexpr int DEFAULT_TEXT_SIZE = 32;

    Label();
    ~Label() override;

    result Construct(const Graphics::Rectangle& rect, const Base::String& text);
    void SetText(const Base::String& text);
    Base::String GetText() const { return text_; }
    result SetTextConfig(int size, LabelTextStyle style);
    int GetTextSize() const { return textSize_; }
    LabelTextStyle GetTextStyle() const { return textStyle_; }
    void SetTextHorizontalAlignment(HorizontalAlignment alignment) { hAlign_ = alignment; }
    HorizontalAlignment GetTextHorizontalAlignment() const { return hAlign_; }
    void SetTextVerticalAlignment(VerticalAlignment alignment) { vAlign_ = alignment; }
    VerticalAlignment GetTextVerticalAlignment() const { return vAlign_; }
    void SetTextColor(const Graphics::Color& color) { textColor_ = color; }
    Graphics::Color GetTextColor() const { return textColor_; }
    // The bitmap is copied and stretched over the label.
    void SetBackgroundBitmap(const Graphics::Bitmap& bitmap);
    // Whether the label's picture covers all of it with opaque pixels, so
    // nothing below it shows.
    bool IsOpaque() const { return opaque_; }

    const char* GetTypeName() const override { return "Label"; }
    Base::String GetDisplayText() const override { return text_; }

protected:
    void PaintSelf(UiPainter& painter, const Graphics::Rectangle& screen) override;

private:
    Base::String text_;
    int textSize_ = DEFAULT_TEXT_SIZE;
    LabelTextStyle textStyle_ = LABEL_TEXT_STYLE_NORMAL;
    HorizontalAlignment hAlign_ = ALIGNMENT_LEFT;
    VerticalAlignment vAlign_ = ALIGNMENT_MIDDLE;
    Graphics::Color textColor_ = Graphics::Color::COLOR_BLACK;
    std::unique_ptr<Graphics::Bitmap> backgroundBitmap_;
    bool opaque_ = false;
};

}}}  // namespace Qel::Ui::Controls
