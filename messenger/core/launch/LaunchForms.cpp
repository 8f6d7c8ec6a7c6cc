#include "LaunchForms.h"

#include "QMRSystemUtil.h"

using Qel::Base::String;
using namespace Qel::Ui::Controls;
using Qel::Graphics::Rectangle;

namespace LaunchForms {

String Text(const char* key) { return QMRSystemUtil::GetStringTableStr(String(key)); }

Label* AddLabel(Form& form, const char* name, int y, int height, const String& text) {
    auto* label = new Label();
    label->Construct(Rectangle(20, y, 440, height), text);
    label->SetName(String(name));
    form.AddControl(*label);
    return label;
}

Button* AddButton(Form& form, const char* name, int y, int actionId, const String& text,
                  Qel::Ui::IActionEventListener& listener) {
    auto* button = new Button();
    button->Construct(Rectangle(20, y, 440, 80), text);
    button->SetName(String(name));
    button->SetActionId(actionId);
    button->AddActionEventListener(listener);
    form.AddControl(*button);
    return button;
}

EditField* AddEdit(Form& form, const char* name, int limit, bool digits, const char* guideKey, const String& text) {
    auto* edit = new EditField();
    edit->Construct(Rectangle(20, 20, 440, 90), digits ? EDIT_FIELD_STYLE_NUMBER : EDIT_FIELD_STYLE_NORMAL,
                    INPUT_STYLE_OVERLAY, false, limit);
    edit->SetName(String(name));
    edit->SetGuideText(Text(guideKey));
    edit->SetKeypadAction(Qel::Ui::KEYPAD_ACTION_DONE);
    edit->SetOverlayKeypadCommandButtonVisible(false);
    if (text.GetLength() > 0) edit->SetText(text);
    form.AddControl(*edit);
    return edit;
}

}  // namespace LaunchForms
