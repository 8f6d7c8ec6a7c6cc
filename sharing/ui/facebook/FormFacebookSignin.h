#pragma once
// The Facebook sign-in form: the account id (an e-mail address) and the
// password, the sign-in started from the keypad. The form hands the account
// to the application and asks the job worker to sign in; the outcome
// arrives as a user event. On success it goes on to the account page (from
// the settings) or back to the form that opened it.

#include <memory>

#include "Qel/Base/String.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Listeners.h"
#include "common/AmbrelLayout.h"
#include "common/FormCommon.h"

class FormFacebookSignin : public Qel::Ui::Controls::Form,
                           public FormCommon,
                           public Qel::Ui::IActionEventListener,
                           public Qel::Ui::ITextEventListener,
                           public Ambrel::IAmbrelLayout,
                           public Qel::Ui::IKeypadEventListener {
public:
    static constexpr int kActionKeypadSignIn = 1, kActionKeypadCancel = 2, kActionSignInButton = 503;
    static constexpr long kRequestSignIn = 9936, kProgressingSignIn = 9937, kFailureSignIn = 9938,
                          kSuccessSignIn = 9939;

    FormFacebookSignin();
    ~FormFacebookSignin() override;

    result OnInitializing() override;
    void OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) override;
    result OnTerminating() override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnTextValueChanged(const Qel::Ui::Control& source) override;
    void OnTextValueChangeCanceled(const Qel::Ui::Control& source) override;
    void OnKeypadActionPerformed(Qel::Ui::Control& source, Qel::Ui::KeypadAction keypadAction) override;
    void OnKeypadClosed(Qel::Ui::Control&) override {}
    void OnKeypadOpened(Qel::Ui::Control&) override {}
    void OnKeypadWillOpen(Qel::Ui::Control&) override {}
    result _Set_LinkedControls() override { return E_SUCCESS; }
    result _InitalizeHeader() override;
    result _InitalizeFooter() override;

    Qel::Ui::Controls::EditField* GetIdField() const { return id_; }
    Qel::Ui::Controls::EditField* GetPasswordField() const { return password_; }
    Qel::Ui::Controls::Button* GetSignInButton() const { return signIn_; }

private:
    void CreateListViewAndSignInButton();
    void Keep(const Qel::Ui::Control& source);
    void StartSignIn(const Qel::Ui::Control& source);
    void RequestSignIn();
    void ShowRequestedAccount();
    void SetInputEnabled(bool enabled);
    void StartWaiting();
    void Failed();
    void SignedIn();
    bool Ask(const wchar_t* textId, Qel::Ui::Controls::EditField& field);

    Qel::Ui::Controls::EditField* id_ = nullptr;
    Qel::Ui::Controls::EditField* password_ = nullptr;
    Qel::Ui::Controls::Button* signIn_ = nullptr;
    std::unique_ptr<Qel::Graphics::Bitmap> logo_;
    Qel::Base::String keptId_;
    Qel::Base::String keptPassword_;
};
