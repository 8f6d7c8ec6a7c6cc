/*
 * Answers Back on the press, running a copy of the callback that outlives the popup if it is
 * deleted.
 */
#include "Control/BackKeyPopup.h"

bool BackKeyPopup::OnKeyInput(Qel::Ui::KeyCode keyCode, bool pressed) {
    if (keyCode != Qel::Ui::KEY_BACK) return false;
    if (pressed && GetShowState() && m_onBack) {
        std::function<void()> run = m_onBack;
        run();
    }
    return true;
}
