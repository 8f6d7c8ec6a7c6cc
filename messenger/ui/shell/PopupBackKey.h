#pragma once
// The back key on the messenger's popups. While a popup is up it takes every
// key, so the popup's owner hears Back through one of these listeners:
// PopupBackKey runs the owner's own ending (a waiting popup ends its wait),
// PopupCancelKey does what the popup's Back, Cancel or No button does (its
// listener hears that button's action, as a tap would give it).

#include <functional>
#include <utility>

#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/Listeners.h"

class PopupBackKey : public Qel::Ui::IKeyEventListener {
public:
    explicit PopupBackKey(std::function<void()> onBack) : onBack_(std::move(onBack)) {}
    // What runs may delete the popup.
    void OnKeyPressed(const Qel::Ui::Control&, Qel::Ui::KeyCode key) override {
        if (key == Qel::Ui::KEY_BACK && onBack_) onBack_();
    }
    void OnKeyReleased(const Qel::Ui::Control&, Qel::Ui::KeyCode) override {}
    void OnKeyLongPressed(const Qel::Ui::Control&, Qel::Ui::KeyCode) override {}

private:
    std::function<void()> onBack_;
};

class PopupCancelKey : public Qel::Ui::IKeyEventListener {
public:
    // The back key on the popup presses the button; the popup owns the
    // button, so the two go together. Attached again to each new popup.
    void Attach(Qel::Ui::Controls::Popup& popup, Qel::Ui::Controls::Button& button,
                Qel::Ui::IActionEventListener& listener) {
        button_ = &button;
        listener_ = &listener;
        popup.AddKeyEventListener(*this);
    }
    // What the button's listener does may delete the popup.
    void OnKeyPressed(const Qel::Ui::Control&, Qel::Ui::KeyCode key) override {
        if (key != Qel::Ui::KEY_BACK || button_ == nullptr || listener_ == nullptr) return;
        Qel::Ui::Controls::Button& button = *button_;
        listener_->OnActionPerformed(button, button.GetActionId());
    }
    void OnKeyReleased(const Qel::Ui::Control&, Qel::Ui::KeyCode) override {}
    void OnKeyLongPressed(const Qel::Ui::Control&, Qel::Ui::KeyCode) override {}

private:
    Qel::Ui::Controls::Button* button_ = nullptr;
    Qel::Ui::IActionEventListener* listener_ = nullptr;
};
