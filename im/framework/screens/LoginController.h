#pragma once
// The sign-in screen's controller: hands the credentials to the settings
// and the binding, empties the stores when another account signs in, and
// switches push on and off.

#include "mvc/IMController.h"

class LoginController : public IMController {
public:
    static LoginController* Get();
    void processAction(const Qel::Ui::Control&, int, IMView*) override {}
    void processOrientation(const Qel::Ui::Control&, Qel::Ui::OrientationStatus, IMView*) override {}

    // Signs in with the presence chosen in the settings; the stores are
    // emptied first when the account differs from the one they hold.
    void SignIn(const Qel::Base::String& userName, const Qel::Base::String& password);
    // Empties every store; with all the settings too, otherwise four
    // settings go back to their defaults.
    void ResetDB(bool all);
    void RegisterPush();
    void UnRegisterPush();
};
