#pragma once
// The screens' form factory for FormMain::SwitchForm: the form of each id,
// built with what its constructor takes; null for an id without a form.

#include "Qel/Base/String.h"
#include "Qel/Ui/Controls/Form.h"

namespace PelagoForms {

Qel::Ui::Controls::Form* CreateForm(int formId, const Qel::Base::String* text, int a3, int previous);
// Installs CreateForm as the main form's factory.
void Install();

}  // namespace PelagoForms
