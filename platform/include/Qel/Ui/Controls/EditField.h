#pragma once
// A one-line text input with an optional title, guide text and overlay
// keypad; password styles show dots. Belongs to its container; main thread.

#include "Qel/Ui/Controls/CheckButton.h"
#include "Qel/Ui/Controls/TextEditBase.h"

namespace Qel { namespace Ui { namespace Controls {

enum EditFieldStyle {
    EDIT_FIELD_STYLE_NORMAL = 0,
    EDIT_FIELD_STYLE_PASSWORD = 1,
    EDIT_FIELD_STYLE_NORMAL_SMALL = 2,
    EDIT_FIELD_STYLE_PASSWORD_SMALL = 3,
    EDIT_FIELD_STYLE_EMAIL = 4,
    EDIT_FIELD_STYLE_URL = 5,
    EDIT_FIELD_STYLE_EMAIL_SMALL = 6,
    EDIT_FIELD_STYLE_URL_SMALL = 7,
    EDIT_FIELD_STYLE_NUMBER = 8,
    EDIT_FIELD_STYLE_NUMBER_SMALL = 9,
    EDIT_FIELD_STYLE_PHONE_NUMBER = 10,
    EDIT_FIELD_STYLE_PHONE_NUMBER_SMALL = 11,
    EDIT_FIELD_STYLE_PASSWORD_NUMBER = 12,
    EDIT_FIELD_STYLE_PASSWORD_NUMBER_SMALL = 13,
};

class EditField : public TextEditBase {
public:
    result Construct(const Graphics::Rectangle& rect, EditFieldStyle style = EDIT_FIELD_STYLE_NORMAL,
                     InputStyle inputStyle = INPUT_STYLE_OVERLAY, bool showTitle = false, int limitLength = 100,
                     GroupStyle groupStyle = GROUP_STYLE_NONE);
    EditFieldStyle GetStyle() const { return style_; }
    bool IsPassword() const;

    const char* GetTypeName() const override { return "EditField"; }
    // Password styles show one dot per character.
    Base::String GetDisplayText() const override;

protected:
    void PaintSelf(UiPainter& painter, const Graphics::Rectangle& screen) override;

private:
    EditFieldStyle style_ = EDIT_FIELD_STYLE_NORMAL;
    bool showTitle_ = false;
};

}}}  // namespace Qel::Ui::Controls
