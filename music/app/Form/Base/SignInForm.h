#pragma once
// The sign-in screen (form 56) as far as the purchase flows need it: the
// user's login id and password and a sign-in key. Signing in runs the
// store's token chain (a request token, its authorisation with the user's
// credentials, the access token), then sets the signed-in flag, makes sure
// the basket is there (its contents, or a new one) and goes on to the
// purchased list when that was asked for, or back otherwise. The password
// is held only in memory and never shown or logged.

#include "Form/Base/BaseForm.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/EditField.h"

class SignInForm : public BaseForm, public Qel::Ui::IActionEventListener {
public:
    static constexpr int kSignInAction = 500;
    static constexpr int kBusyPopup = 1000;

    ~SignInForm() override;
    bool Construct() override;
    result OnInitializing() override;
    result OnTerminating() override;
    HistoryFormData* CreateFormData() const override { return new HistoryFormData(); }
    void OnHistoryBack(const HistoryFormData*) override {}
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;

private:
    void Finish();
    void ForgetPassword();

    Qel::Ui::Controls::EditField* m_pLoginField = nullptr;
    Qel::Ui::Controls::EditField* m_pPasswordField = nullptr;
    Qel::Ui::Controls::Button* m_pSignInButton = nullptr;
};
