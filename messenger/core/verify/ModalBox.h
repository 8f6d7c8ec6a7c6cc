#pragma once
// The modal message boxes of the registration road and the start-up chain,
// and whether anything is on screen to show them over.

#include "Qel/Base/String.h"
#include "Qel/Ui/Controls/MessageBox.h"

class ModalBox {
public:
    ModalBox() = delete;
    // Shows a box without time-out and returns the modal result (0 when the
    // box could not be shown).
    static int Show(const Qel::Base::String& title, const Qel::Base::String& text,
                    Qel::Ui::Controls::MessageBoxStyle style);
    // The same with the text of a string-table key and an empty title.
    static int ShowKey(const char* textKey, Qel::Ui::Controls::MessageBoxStyle style);
    // True when the frame shows a form other than the form manager.
    static bool HasCurrentForm();
    // Ends the application (no-op without one).
    static void TerminateApp();
};
