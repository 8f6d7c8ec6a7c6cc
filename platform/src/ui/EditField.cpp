/*
 * A text field whose style decides between plain and masked text and between general and numeric
 * input. The stored text is never altered by masking: GetDisplayText builds the masked form when
 * asked.
 */
#include "Qel/Ui/Controls/EditField.h"

#include "ui/UiPainter.h"

namespace Qel { namespace Ui { namespace Controls {

result EditField::Construct(const Graphics::Rectangle& rect, EditFieldStyle style, InputStyle, bool showTitle,
                            int limitLength, GroupStyle) {
    // This test and the numeric one below compare enum values, so they depend on the order in
    // which the styles are declared.
    if (style < EDIT_FIELD_STYLE_NORMAL || style > EDIT_FIELD_STYLE_PASSWORD_NUMBER_SMALL) return E_INVALID_ARG;
    result r = SetBounds(rect);
    if (IsFailed(r)) return r;
    style_ = style;
    showTitle_ = showTitle;
    if (style >= EDIT_FIELD_STYLE_NUMBER && style <= EDIT_FIELD_STYLE_PASSWORD_NUMBER_SMALL)
        SetInputModeCategory(EDIT_INPUTMODE_NUMERIC, true);
    return SetLimitLength(limitLength);
}

bool EditField::IsPassword() const {
    return style_ == EDIT_FIELD_STYLE_PASSWORD || style_ == EDIT_FIELD_STYLE_PASSWORD_SMALL ||
           style_ == EDIT_FIELD_STYLE_PASSWORD_NUMBER || style_ == EDIT_FIELD_STYLE_PASSWORD_NUMBER_SMALL;
}

Base::String EditField::GetDisplayText() const {
    if (!IsPassword()) return GetText();
    Base::String dots;
    // One bullet character for each character of text, so four characters show as four bullets and
    // the length stays visible.
    for (int i = 0; i < GetTextLength(); ++i) dots.Append(static_cast<mchar>(0x2022));
    return dots;
}

void EditField::PaintSelf(UiPainter& painter, const Graphics::Rectangle& screen) { PaintEditBox(painter, screen, false); }

}}}  // namespace Qel::Ui::Controls
