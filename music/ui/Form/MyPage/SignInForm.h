#pragma once
// The sign-in screen (form 56): an e-mail address, a password and a
// "remember my e-mail address" box. Signing in runs the store's token chain
// (a request token, its authorisation with the user's credentials, the
// access token), sets the signed-in flag, keeps the address in the registry
// when asked to (the password never: only the erased-value marker), and
// goes on to the purchased list when that was asked for, or back; Back
// cancels as the keypad's Cancel does. While it is open it makes sure a
// basket exists, which the application cannot do without. The password is held only in memory until the chain is done,
// failed or cancelled, and never shown or logged. Main thread.

#include "Form/Base/BaseForm.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ScrollPanel.h"

class SignInForm : public BaseForm,
                   public Qel::Ui::IActionEventListener,
                   public Qel::Ui::ITextEventListener,
                   public Qel::Ui::IScrollPanelEventListener {
public:
    enum : int {
        kKeypadSignInAction = 100, kKeypadCancelAction = 200, kSignInAction = 401, kCancelAction = 402,
        kBackAction = 500,
    };
    enum : int { kSigningInPopup = 300, kEmailPopup = 301, kPasswordPopup = 302, kBasketPopup = 1000 };
    // Stands in a registry value that was erased.
    static constexpr const char16_t* kErasedMarker = u"!@#$%^&*()";

    ~SignInForm() override;
    bool Construct() override;
    result OnInitializing() override;
    result OnTerminating() override;
    void OnNoticeBandChanged() override;
    result OnDraw() override { return E_SUCCESS; }
    HistoryFormData* CreateFormData() const override { return new HistoryFormData(); }
    void OnHistoryBack(const HistoryFormData*) override {}
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    // The back key acts as Cancel.
    void OnFormBackRequested(Qel::Ui::Controls::Form& source) override;
    void OnTouchReleased(const Qel::Ui::Control& source, const Point& point, const TouchInfo& info) override;
    void OnPopupActionOk(int popupId) override;
    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;

    void OnTextValueChanged(const Qel::Ui::Control&) override {}
    void OnTextValueChangeCanceled(const Qel::Ui::Control&) override {}
    void OnOverlayControlCreated(const Qel::Ui::Control&) override {}
    void OnOverlayControlOpened(const Qel::Ui::Control&) override {}
    void OnOverlayControlClosed(const Qel::Ui::Control&) override {}
    void OnOtherControlSelected(const Qel::Ui::Control&) override {}

    // For tests.
    bool IsRemember() const { return m_bRemember; }
    Qel::Ui::Controls::Label* GetCheckMark() const { return m_pCheckMark; }
    Qel::Ui::Controls::Label* GetCheckBox() const { return m_pCheckBox; }
    Qel::Ui::Controls::EditField* GetEmailField() const { return m_pEmailField; }
    Qel::Ui::Controls::EditField* GetPasswordField() const { return m_pPasswordField; }

private:
    // The scroll panel: up to 690 pixels, ending above a notice at the foot.
    int PanelHeight() const;
    bool Build();
    Qel::Ui::Controls::EditField* AddField(const char16_t* name, const Qel::Graphics::Rectangle& rect,
                                           Qel::Ui::Controls::EditFieldStyle style, int limit, const char16_t* guide);
    void StartBasketStep();
    void SignIn();
    void Cancel();
    void ToggleRemember();
    // The message of a failed token step.
    static String SignInErrorMessage(RequestType type, RequestError error);
    void OnSignInError(RequestType type, RequestError error, RequestData* data);
    void OnBasketError(RequestType type, RequestError error, RequestData* data);
    // The password leaves the form and the data manager.
    void WipePassword();
    void CloseKeypad();

    Qel::Ui::Controls::EditField* m_pEmailField = nullptr;
    Qel::Ui::Controls::EditField* m_pPasswordField = nullptr;
    Qel::Ui::Controls::ScrollPanel* m_pScrollPanel = nullptr;
    Qel::Ui::Controls::Label* m_pRememberLabel = nullptr;
    Qel::Ui::Controls::Label* m_pCheckBox = nullptr;
    Qel::Ui::Controls::Label* m_pCheckMark = nullptr;
    bool m_bRemember = false;
    String m_strEmail;
    String m_strPassword;
    Qel::Graphics::Bitmap* m_pCheckOnBitmap = nullptr;
    Qel::Graphics::Bitmap* m_pCheckBoxBitmap = nullptr;
};
