#pragma once
// The sign-in screen's controller: validates and starts a sign-in, shows the
// signing-in popup and its time-out, cancels a sign-in in progress, stores
// the options as they change, resets the account, follows the overlay
// keypad and the orientation, and opens the notices' links.

#include "mvc/IMController.h"
#include "runtime/IMString.h"

class LoginScreen;

class LoginController : public IMController {
public:
    static LoginController* Get();

    void processAction(const Qel::Ui::Control& source, int actionId, IMView* view) override;
    void processOrientation(const Qel::Ui::Control& source, Qel::Ui::OrientationStatus status, IMView* view) override;
    void processTimerExpired(Qel::Base::Runtime::Timer& timer, IMView* view) override;
    void OnTextValueChanged(const Qel::Ui::Control& source, IMView* view) override;
    void processOtherControlSelected(const Qel::Ui::Control& source, IMView* view) override;
    void processOverlayControlCreated(const Qel::Ui::Control& source, IMView* view) override;
    void processOverlayControlClosed(const Qel::Ui::Control& source, IMView* view) override;
    void processOverlayControlOpened(const Qel::Ui::Control& source, IMView* view) override;
    void processOnLinkClicked(Qel::Ui::Control& source, const Qel::Base::String& text, Qel::Ui::LinkType type,
                              const Qel::Base::String& link, IMView* view) override;

    virtual void loginControllerProcessAction(const Qel::Ui::Control& source, int actionId, IMView* view);
    virtual void LayoutControls(IMView* view);

    // Signs in with the login screen's fields (the current form).
    void SignIn();
    // Signs in with these credentials: stores them, empties the stores when
    // the account differs from the one they hold, and hands the initial
    // presence to the binding. Without a binding the sign-in fails at once.
    void SignIn(const Qel::Base::String& userName, const Qel::Base::String& password);
    void ShowSignInPopup();
    // Empties every store; with all the settings too, otherwise four
    // settings go back to their defaults.
    void ResetDB(bool deleteProperties);
    void RegisterPush();
    void UnRegisterPush();
    bool GetOverLayStatus() const { return overlayOpen_; }
    void SetEnabledFooter(IMView* view);
    void SetEnabledFooter1(IMView* view);
    void SetFooterItemsForOverlay(IMView* view);
    // The credentials the start-up sign-in uses before the fields exist.
    void SetCredentials(const Qel::Base::String& userName, const Qel::Base::String& password);
    const IMString& GetUserName() const { return userName_; }

private:
    void RequestSignIn(LoginScreen& screen);
    void CancelSignIn(LoginScreen& screen);
    void HidePopup(LoginScreen& screen, int type);
    void StoreFields(LoginScreen& screen);
    void FitPanel(LoginScreen& screen);

    IMString userName_;
    IMString password_;
    bool overlayOpen_ = false;
};
