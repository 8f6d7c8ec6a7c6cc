#include "KeypadFooterButtons.h"

#include <string>

#include "Qel/Ui/Container.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Form.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

void KeypadFooterButtons::Attach(Form& form, Qel::Ui::Container& container, EditField& field, const char* namePrefix) {
    __pForm = &form;
    __pField = &field;
    Footer* footer = form.GetFooter();
    for (int i = 0; footer && i < footer->GetItemCount(); ++i) {
        auto* button = new Button();
        button->Construct(Rectangle(0, 0, 1, 1), footer->GetItemText(i));
        button->SetName(String((namePrefix + std::to_string(i)).c_str()));
        button->SetActionId(i);
        button->AddActionEventListener(*this);
        button->SetShowState(false);
        container.AddControl(*button);
        __buttons.push_back(button);
    }
    field.AddKeypadEventListener(*this);
    field.AddTextEventListener(*this);
}

void KeypadFooterButtons::Place() {
    if (__pField == nullptr || __buttons.empty()) return;
    const bool typing = __pField->IsKeypadOpen();
    const Rectangle below = __pField->GetBounds();
    const int n = static_cast<int>(__buttons.size());
    const int width = (below.width - GAP * (n - 1)) / n;
    Footer* footer = __pForm ? __pForm->GetFooter() : nullptr;
    for (int i = 0; i < n; ++i) {
        Button* button = __buttons[i];
        button->SetBounds(Rectangle(below.x + i * (width + GAP), below.y + below.height + GAP, width, HEIGHT));
        button->SetEnabled(footer == nullptr || footer->IsItemEnabled(i));
        button->SetShowState(typing);
    }
    if (__pForm) __pForm->RequestRedraw(true);
}

Button* KeypadFooterButtons::GetButton(int index) const {
    return index >= 0 && index < static_cast<int>(__buttons.size()) ? __buttons[index] : nullptr;
}

void KeypadFooterButtons::OnActionPerformed(const Qel::Ui::Control&, int index) {
    // The footer's own tap: its listeners act as for the item.
    if (Footer* footer = __pForm ? __pForm->GetFooter() : nullptr) footer->TapItem(index);
}
