#pragma once
// The start-up notice that the messenger has no data connection set up:
// the text of "IDS_COM_POP_DEFINE_NETWORK_SETTINGS" and one button
// ("IDS_LAUNCH_CODE_DONE", action 803) that ends the application. Made per
// showing; the notice shown last is released at termination (ReleaseShown).

#include "Qel/Ui/Listeners.h"

namespace Qel { namespace Ui { namespace Controls { class Popup; } } }

class ProfilePopup : public Qel::Ui::IActionEventListener {
public:
    static constexpr int ACTION_DONE = 803;
    ProfilePopup() = default;
    ~ProfilePopup() override;
    void NetworkProfilePopup();
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    Qel::Ui::Controls::Popup* GetPopup() const { return __pPopup; }
    static ProfilePopup* GetShown() { return __pShown; }
    static void ReleaseShown();

private:
    Qel::Ui::Controls::Popup* __pPopup = nullptr;
    static ProfilePopup* __pShown;
};
