#pragma once
// The sign-up screen (form 57): a new catalogue account from an e-mail
// address and a password typed twice, once the user has agreed to the
// catalogue's terms, then signed in with the store's token chain and on to
// the my-page tab. The checks run in a fixed order and the first that fails
// says why; only values that passed them reach the data manager. The
// password leaves the form and the data manager when the chain is done,
// fails or the screen is left; it is never shown, logged or stored. Unlike
// the sign-in it writes nothing to the registry. Main thread.

#include "Form/Base/BaseForm.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ScrollPanel.h"

class SignUpForm : public BaseForm,
                   public Qel::Ui::IActionEventListener,
                   public Qel::Ui::ITextEventListener,
                   public Qel::Ui::IScrollPanelEventListener {
public:
    enum : int { kSignUpAction = 100, kCloseKeypadAction = 200, kFooterSignUpAction = 400, kTermsAction = 700 };
    enum : int {
        kProcessingPopup = 300, kEmailMissingPopup = 301, kEmailInvalidPopup = 302, kPasswordsDifferPopup = 303,
        kPasswordMissingPopup = 304, kConfirmMissingPopup = 305, kTermsPopup = 306,
    };

    ~SignUpForm() override;
    bool Construct() override;
    result OnInitializing() override;
    result OnTerminating() override;
    result OnDraw() override;
    HistoryFormData* CreateFormData() const override;
    void OnHistoryBack(const HistoryFormData*) override {}
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    // The back key (and the footer's back button) cancels: the keypad closes,
    // the password goes, and the screen before comes back.
    void OnFormBackRequested(Qel::Ui::Controls::Form& source) override;
    void OnTouchPressed(const Qel::Ui::Control& source, const Point& point, const TouchInfo& info) override;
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

    // The terms page's address: over https on the catalogue's web host.
    static String TermsUrl();
    // An address with at least two non-empty pieces around "@".
    static bool LooksLikeEmail(const String& address);

    // For tests.
    bool IsAgreed() const { return m_bAgree; }
    bool IsAccountInDoubt() const { return m_bAccountInDoubt; }
    Qel::Ui::Controls::EditField* GetEmailField() const { return m_pEmailField; }
    Qel::Ui::Controls::EditField* GetPasswordField() const { return m_pPasswordField; }
    Qel::Ui::Controls::EditField* GetConfirmField() const { return m_pConfirmField; }
    Qel::Ui::Controls::Label* GetCheckMark() const { return m_pCheckMark; }
    Qel::Ui::Controls::Label* GetTermsLink() const { return m_pTermsLink; }

private:
    bool Build();
    Qel::Ui::Controls::EditField* AddField(const char16_t* name, const Qel::Graphics::Rectangle& rect,
                                           Qel::Ui::Controls::EditFieldStyle style, int limit, const char16_t* guide);
    Qel::Ui::Controls::Label* AddLabel(const char16_t* name, const Qel::Graphics::Rectangle& rect, const String& text);
    // The first check that fails: its popup id and text key; 0 when all pass.
    int FailedCheck(const String& email, const String& password, const String& confirm,
                    const char16_t*& key) const;
    void SignUp();
    void ToggleAgree();
    void OpenTerms();
    // After a completed step: true while this screen is still the one shown.
    bool StillShown() const;
    void WipePassword();
    void CloseKeypad();

    Qel::Ui::Controls::EditField* m_pEmailField = nullptr;
    Qel::Ui::Controls::EditField* m_pPasswordField = nullptr;
    Qel::Ui::Controls::EditField* m_pConfirmField = nullptr;
    Qel::Ui::Controls::ScrollPanel* m_pScrollPanel = nullptr;
    Qel::Ui::Controls::Label* m_pCheckBox = nullptr;
    Qel::Ui::Controls::Label* m_pCheckMark = nullptr;
    Qel::Ui::Controls::Label* m_pTermsLink = nullptr;
    bool m_bAgree = false;
    bool m_bAccountInDoubt = false;   // signing in after a sign-up whose answer was lost
    Qel::Graphics::Bitmap* m_pCheckOnBitmap = nullptr;
    Qel::Graphics::Bitmap* m_pCheckBoxBitmap = nullptr;
};
