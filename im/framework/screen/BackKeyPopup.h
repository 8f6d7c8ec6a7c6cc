#pragma once
// A popup the back key answers. While a popup is up it takes every key, so
// the screen under it never hears Back: the popup itself does what its Back,
// Cancel or No button does (the button's listener hears that button's
// action, as from a tap), or what closes it when it has no such button.

#include <functional>

#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/Listeners.h"

class BackKeyPopup : public Qel::Ui::Controls::Popup, public Qel::Ui::IKeyEventListener {
public:
    BackKeyPopup();

    // The back key presses the popup's button of this action.
    void PressOnBack(int actionId, Qel::Ui::IActionEventListener& listener);
    // The back key runs this (a popup without a button that closes it).
    void RunOnBack(std::function<void()> onBack);

    // What runs may delete the popup.
    void OnKeyPressed(const Qel::Ui::Control& source, Qel::Ui::KeyCode key) override;
    void OnKeyReleased(const Qel::Ui::Control&, Qel::Ui::KeyCode) override {}
    void OnKeyLongPressed(const Qel::Ui::Control&, Qel::Ui::KeyCode) override {}

private:
    int actionId_ = -1;
    Qel::Ui::IActionEventListener* listener_ = nullptr;
    std::function<void()> onBack_;
};
