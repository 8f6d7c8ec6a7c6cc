#pragma once
// The back key on a waiting popup: while the popup is up it takes every
// key, so the owner hears Back through this listener and ends the wait.

#include <functional>
#include <utility>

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
