#pragma once
// Shared pieces of the first-run forms: a label or button placed in the
// client area with a string-table text, and an edit field for digits.

#include "Qel/Base/String.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Listeners.h"

namespace LaunchForms {

Qel::Base::String Text(const char* key);
Qel::Ui::Controls::Label* AddLabel(Qel::Ui::Controls::Form& form, const char* name, int y, int height,
                                   const Qel::Base::String& text);
Qel::Ui::Controls::Button* AddButton(Qel::Ui::Controls::Form& form, const char* name, int y, int actionId,
                                     const Qel::Base::String& text, Qel::Ui::IActionEventListener& listener);
// An edit field with overlay keypad and its keypad opened.
Qel::Ui::Controls::EditField* AddEdit(Qel::Ui::Controls::Form& form, const char* name, int limit, bool digits,
                                      const char* guideKey, const Qel::Base::String& text);

}  // namespace LaunchForms
