#pragma once
// A popup of a screen's own that the back key answers: while it is up it
// takes every key, so the screen under it never hears Back; the popup runs
// what its Cancel button does instead. Main thread.

#include <functional>
#include <utility>

#include "Qel/Ui/Controls/Popup.h"

class BackKeyPopup : public Qel::Ui::Controls::Popup {
public:
    // onBack may hide or delete the popup.
    explicit BackKeyPopup(std::function<void()> onBack) : m_onBack(std::move(onBack)) {}

protected:
    bool OnKeyInput(Qel::Ui::KeyCode keyCode, bool pressed) override;

private:
    std::function<void()> m_onBack;
};
