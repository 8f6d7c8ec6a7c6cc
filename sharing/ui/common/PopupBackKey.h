#pragma once
// The back key on a popup: while a popup is up the screen under it never
// hears Back, so the popup's own button for it (Cancel) is pressed, its
// listener hearing the button's action as from a tap.

#include "Qel/Base/String.h"
#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/Listeners.h"

class PopupBackKey : public Qel::Ui::IKeyEventListener {
public:
    // Listens on `popup` (of which it is a member); Back, while the popup
    // shows, presses the popup's button named `button`.
    PopupBackKey(Qel::Ui::Controls::Popup& popup, const wchar_t* button, Qel::Ui::IActionEventListener& listener);
    ~PopupBackKey() override;
    PopupBackKey(const PopupBackKey&) = delete;
    PopupBackKey& operator=(const PopupBackKey&) = delete;

    void OnKeyPressed(const Qel::Ui::Control& source, Qel::Ui::KeyCode key) override;
    void OnKeyReleased(const Qel::Ui::Control&, Qel::Ui::KeyCode) override {}
    void OnKeyLongPressed(const Qel::Ui::Control&, Qel::Ui::KeyCode) override {}

private:
    Qel::Ui::Controls::Popup& popup_;
    Qel::Base::String button_;
    Qel::Ui::IActionEventListener& listener_;
};
