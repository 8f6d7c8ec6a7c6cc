/*
 * Decides once, in the constructor, whether a popup's buttons stand side by side or stacked;
 * height and bounds then follow from that choice.
 */
#include "ButtonRow.h"

#include "Qel/Graphics/Font.h"

namespace {
// A button draws its text within 6 pixels of either side.
constexpr int kTextMargin = 12;

int TextWidth(const Qel::Graphics::Font& font, const Qel::Base::String& text) {
    Qel::Graphics::Dimension extent;
    if (font.GetTextExtent(text, text.GetLength(), extent) != E_SUCCESS) return 0;
    return extent.width;
}
}  // namespace

ButtonRow::ButtonRow(std::vector<Qel::Base::String> texts, int width, int buttonHeight, int gap, int textSize)
    : count_(static_cast<int>(texts.size())), width_(width), buttonHeight_(buttonHeight), gap_(gap) {
    // A single button has the whole width anyway, and returning here also avoids dividing by zero
    // for an empty row.
    if (count_ < 2) return;
    Qel::Graphics::Font font;
    if (font.Construct(Qel::Graphics::FONT_STYLE_PLAIN, textSize) != E_SUCCESS) return;
    // Width 400, gap 10 and three buttons give (400 - 20) / 3 = 126, so one text wider than 114
    // stacks them all. Text that can't be measured counts as 0 and fits.
    const int share = (width_ - gap_ * (count_ - 1)) / count_;
    for (const Qel::Base::String& text : texts)
        if (TextWidth(font, text) > share - kTextMargin) stacked_ = true;
}

int ButtonRow::GetHeight() const {
    if (count_ == 0) return 0;
    return stacked_ ? count_ * buttonHeight_ + (count_ - 1) * gap_ : buttonHeight_;
}

Qel::Graphics::Rectangle ButtonRow::GetBounds(int index, int x, int y) const {
    if (stacked_) return Qel::Graphics::Rectangle(x, y + index * (buttonHeight_ + gap_), width_, buttonHeight_);
    // Must match the constructor's share.
    const int share = count_ > 0 ? (width_ - gap_ * (count_ - 1)) / count_ : width_;
    return Qel::Graphics::Rectangle(x + index * (share + gap_), y, share, buttonHeight_);
}
