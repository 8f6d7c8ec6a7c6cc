/*
 * Makes the back key act for a popup: a callback given to RunOnBack comes first, otherwise the
 * button with the stored action is looked up and reported to the listener.
 */
#include "screen/BackKeyPopup.h"

#include "Qel/Ui/Controls/Button.h"

BackKeyPopup::BackKeyPopup() { AddKeyEventListener(*this); }

void BackKeyPopup::PressOnBack(int actionId, Qel::Ui::IActionEventListener& listener)
{
    actionId_ = actionId;
    listener_ = &listener;
}

void BackKeyPopup::RunOnBack(std::function<void()> onBack) { onBack_ = std::move(onBack); }

void BackKeyPopup::OnKeyPressed(const Qel::Ui::Control&, Qel::Ui::KeyCode key)
{
    if (key != Qel::Ui::KEY_BACK || !GetShowState()) return;
    if (onBack_) {
        // A copy, since the callback may delete the popup and onBack_ with it; nothing of the
        // popup is touched afterwards.
        std::function<void()> run = onBack_;
        run();
        return;
    }
    if (listener_ == nullptr) return;
    for (int i = 0; i < GetControlCount(); ++i) {
        auto* button = dynamic_cast<Qel::Ui::Controls::Button*>(GetControl(i));
        if (button != nullptr && button->GetActionId() == actionId_) {
            listener_->OnActionPerformed(*button, actionId_);
            return;
        }
    }
}
