#pragma once
// Form 1035, the consent step of the store sign-up: the newsletter choice
// and the three consents (account disclaimer, the store's terms of use,
// its privacy policy), each document opened from its check button. With
// all three ticked it goes on: in the Chinese, Korean and Iranian stores it
// creates the store account itself (joinRegister) and closes with 7015
// after the success popup (the Iranian store first offers the debit-card
// registration); elsewhere the card registration form takes its place with
// the sign-up data (view parameters 100021-100027). Back closes with 7036.

#include "form/MirelFormBases.h"

class CMirelReqXmlJoinRegister;

namespace Qel { namespace Ui { namespace Controls { class CheckButton; } } }

class MirelTermsForm : public MirelScrollableDetailFormBase {
public:
    static constexpr int ACTION_TERMS = 4021;
    static constexpr int ACTION_PRIVACY = 4022;
    static constexpr int ACTION_ACCOUNT = 4023;
    static constexpr int ACTION_NEXT = 4089;
    static constexpr int RETURN_SIGNED_UP = 7015;
    static constexpr int RETURN_LEFT = 7036;

    MirelTermsForm();
    // Sends nothing; takes the sign-up data that the form base hands over
    // under its own keys (100053-100058) when the keys of this form are absent.
    MIResult Load() override;
    MIResult CreateScrollPanelDetail() override;
    MIResult CreateFooterItem() override;
    void HandleButtonAction(int actionId) override;
    void OnFormBackRequested(Qel::Ui::Controls::Form& form) override;
    void OnPopupClosed(int popupId, int returnValue) override;
    MIResult FillForm(CMirelRespXmlBase* response) override;
    MIResult FillPaymentSaveForm(CMirelRespXmlBase* response) override;
    virtual MIResult SendJoinRegisterRequest();
    // The sign-up part of joinRegister from the keys 100021-100027 (birth
    // day and month in two digits); a missing key fails.
    static MIResult FillJoinRegister(const MirelViewParam& params, CMirelReqXmlJoinRegister& request);
    // Moves the sign-up data that the form base hands over under its own keys
    // (100053-100059) to the keys of this form and of the card registration
    // (100021-100027), unless those are set already.
    static void AdoptFormBaseKeys(MirelViewParam& params);

    Qel::Ui::Controls::CheckButton* NewsletterCheck() const { return newsletter_; }
    Qel::Ui::Controls::CheckButton* TermsCheck() const { return terms_; }
    Qel::Ui::Controls::CheckButton* PrivacyCheck() const { return privacy_; }
    Qel::Ui::Controls::CheckButton* AccountCheck() const { return account_; }

private:
    // The Chinese, Korean and Iranian stores sign up on this form.
    static bool JoinsHere();
    MIResult AddCheck(Qel::Ui::Controls::CheckButton*& out, const MIString& text, bool consent, int action, int& y);
    void Proceed();
    void Leave(int returnValue);

    Qel::Ui::Controls::CheckButton* newsletter_ = nullptr;
    Qel::Ui::Controls::CheckButton* terms_ = nullptr;
    Qel::Ui::Controls::CheckButton* privacy_ = nullptr;
    Qel::Ui::Controls::CheckButton* account_ = nullptr;
};
