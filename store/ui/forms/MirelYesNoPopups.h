#pragma once
// The yes/no question popups: a title, a question and two buttons side by
// side, each button closing the popup with its own return value. The
// opener passes 100074 (title), 100075 (question) and, for other words than
// yes and no, 100076 and 100077 (the two labels). The delete-card popup
// sends its request on yes and closes when the store has answered.

#include "form/MirelPopupBase.h"

namespace Qel { namespace Ui { namespace Controls { class Button; } } }

class MirelYesNoPopup : public MirelPopupBase {
public:
    static constexpr int ACTION_YES = 5019;
    static constexpr int ACTION_NO = 5020;
    // Return values for no answer of a button: the view base's default.
    static constexpr int UNCHANGED = -1;

    MirelYesNoPopup() : MirelYesNoPopup(7073, 7074) {}
    MIResult CreateDetail() override;
    MIResult CreateButton() override;
    MIResult resizePopup() override;
    void HandleButtonAction(int actionId) override;
    MIResult Load() override { return E_SUCCESS; }
    int BackKeyAction() const override { return ACTION_NO; }

    int ButtonRowY() const { return buttonRowY_; }

protected:
    MirelYesNoPopup(int yesValue, int noValue) : yesValue_(yesValue), noValue_(noValue) {}
    void CloseWith(int value);

private:
    MIResult AddButton(Qel::Ui::Controls::Button*& button, int x, const MIString& label, int actionId);

    int yesValue_;
    int noValue_;
    int buttonRowY_ = 0;
    Qel::Ui::Controls::Button* yes_ = nullptr;
    Qel::Ui::Controls::Button* no_ = nullptr;
};

// Popup 2006: register the card later.
class MirelSkipCreditCardPopup : public MirelYesNoPopup {
public:
    MirelSkipCreditCardPopup() : MirelYesNoPopup(7025, 7026) {}
};

// Popup 2008: deregister the stored card; yes sends the request.
class MirelDeleteCreditcardPopup : public MirelYesNoPopup {
public:
    MirelDeleteCreditcardPopup() : MirelYesNoPopup(UNCHANGED, UNCHANGED) {}
    void HandleButtonAction(int actionId) override;
    virtual MIResult SendDeleteCreditcardRequest();
    MIResult FillForm(CMirelRespXmlBase* response) override;
    MIResult FillError(CMirelRespErrorBase* error) override;
};

// Popup 2009: add the product to the wish list.
class MirelAddToWishlistPopup : public MirelYesNoPopup {
public:
    MirelAddToWishlistPopup() : MirelYesNoPopup(7068, 7069) {}
};

// Popup 2010: confirm a premium-SMS payment.
class MirelPSMSPopup : public MirelYesNoPopup {
public:
    MirelPSMSPopup() : MirelYesNoPopup(7024, UNCHANGED) {}
};

// Popup 2014: buy a product that can be used for a period only; yes goes on
// to the purchase, no leaves the purchase screen as it was.
class MirelRentalConfirmPopup : public MirelYesNoPopup {
public:
    MirelRentalConfirmPopup() : MirelYesNoPopup(7028, UNCHANGED) {}
};

// Popup 2015: sign in to the store.
class MirelSignInPopup : public MirelYesNoPopup {
public:
    MirelSignInPopup() : MirelYesNoPopup(7029, UNCHANGED) {}
};

// Popup 2019: download despite the age limit.
class MirelRestrictedAgeWarningPopup : public MirelYesNoPopup {};

// Popup 2020: register a debit card.
class MirelShetabCardRegisterPopup : public MirelYesNoPopup {};

// Popup 2021: deregister the debit card.
class MirelShetabCardDeregisterPopup : public MirelYesNoPopup {};
