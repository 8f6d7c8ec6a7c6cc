/*
 * Listens for keys on the popup from construction to destruction and passes Back on as the action
 * of a named button.
 */
#include "common/PopupBackKey.h"

#include "Qel/Ui/Controls/Button.h"

PopupBackKey::PopupBackKey(Qel::Ui::Controls::Popup& popup, const wchar_t* button,
                           Qel::Ui::IActionEventListener& listener)
    : popup_(popup), button_(button), listener_(listener)
{
    popup_.AddKeyEventListener(*this);
}

PopupBackKey::~PopupBackKey() { popup_.RemoveKeyEventListener(*this); }

void PopupBackKey::OnKeyPressed(const Qel::Ui::Control&, Qel::Ui::KeyCode key)
{
    // The button is looked up at each press; if none has that name, Back does nothing.
    if (key != Qel::Ui::KEY_BACK || !popup_.GetShowState()) return;
    // What the button does may hide the popup; it stays alive meanwhile.
    if (auto* button = dynamic_cast<Qel::Ui::Controls::Button*>(popup_.GetControl(button_, true)))
        listener_.OnActionPerformed(*button, button->GetActionId());
}
