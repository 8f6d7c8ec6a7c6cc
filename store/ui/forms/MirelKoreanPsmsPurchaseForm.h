#pragma once
// Form 1056: what a phone-bill purchase in the Korean store needs: the
// number to bill and its operator, the resident registration number, the
// consent to the provider's terms and, when the number does not come from
// the SIM, a code the store sends to it by SMS. On Purchase it writes
// 100102 number, 100103 resident number, 100107 verification mode and, in
// that mode, 100109 operator and 100108 code into the purchase screen and
// closes with 7070; the screen buys through the phone-bill helper. In SIM
// mode the number is the phone's own (a "+82" KT number is shown and sent in
// its national "0" form); without a SIM operator or an own number, or when
// the user pays with another number, it runs in verification mode. The
// only request it sends is the one for the code. Main thread.

#include "form/MirelFormBases.h"

#include "Qel/Ui/Listeners.h"

namespace Qel { namespace Ui { namespace Controls { class Button; class CheckButton; class EditField; class Label; } } }

class MirelKoreanPsmsPurchaseForm : public MirelScrollableDetailFormBase, public Qel::Ui::ITextEventListener {
public:
    static constexpr int ACTION_OPERATOR = 4034;
    static constexpr int ACTION_OWN_NUMBER = 4035;
    static constexpr int ACTION_REQUEST_CODE = 4036;
    static constexpr int ACTION_PURCHASE = 4086;
    static constexpr int ACTION_CANCEL = 4088;
    static constexpr int ACTION_TERMS = 4103;
    static constexpr int ACTION_AGREED = 4104;
    static constexpr int ACTION_NOT_AGREED = 4105;
    // The payment provider's terms page.
    static const char* const TERMS_URL;

    MirelKoreanPsmsPurchaseForm();
    MIResult Load() override { return E_SUCCESS; }
    MIResult CreateScrollPanelDetail() override;
    MIResult CreateFooterItem() override;
    void HandleButtonAction(int actionId) override;
    void OnPopupClosed(int popupId, int returnValue) override;
    MIResult FillForm(CMirelRespXmlBase* response) override;
    void OnTextValueChanged(const Qel::Ui::Control& control) override;
    void OnTextValueChangeCanceled(const Qel::Ui::Control&) override {}
    MIResult SendCertificationNumber();
    void UpdateFooter();

    // The number shown for the SIM: the national form of a "+82" KT number.
    static MIString OwnNumberText(const MIString& msisdn, const MIString& operatorName);

    bool VerificationMode() const { return verificationMode_; }
    Qel::Ui::Controls::Button* OwnNumberButton() const { return ownNumberButton_; }
    Qel::Ui::Controls::Button* OperatorButton() const { return operatorButton_; }
    Qel::Ui::Controls::EditField* PhoneField() const { return phoneField_; }
    Qel::Ui::Controls::EditField* ResidentFrontField() const { return residentFrontField_; }
    Qel::Ui::Controls::EditField* ResidentBackField() const { return residentBackField_; }
    Qel::Ui::Controls::EditField* CodeField() const { return codeField_; }
    Qel::Ui::Controls::CheckButton* TermsCheck() const { return termsCheck_; }

private:
    // Lays the body out for the current mode, keeping what was typed.
    MIResult Build();
    MIResult Confirm();
    MIString PhoneNumber() const;

    Qel::Ui::Controls::Label* phoneLabel_ = nullptr;
    Qel::Ui::Controls::Button* ownNumberButton_ = nullptr;
    Qel::Ui::Controls::Button* operatorButton_ = nullptr;
    Qel::Ui::Controls::EditField* phoneField_ = nullptr;
    Qel::Ui::Controls::EditField* residentFrontField_ = nullptr;
    Qel::Ui::Controls::EditField* residentBackField_ = nullptr;
    Qel::Ui::Controls::Label* codeLabel_ = nullptr;
    Qel::Ui::Controls::Button* requestButton_ = nullptr;
    Qel::Ui::Controls::EditField* codeField_ = nullptr;
    Qel::Ui::Controls::CheckButton* termsCheck_ = nullptr;
    Qel::Ui::Controls::Button* termsButton_ = nullptr;
    bool termsAccepted_ = false;
    bool verificationMode_ = false;
};
