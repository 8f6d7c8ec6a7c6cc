#pragma once
// The prepaid-card forms of a purchase:
// - 1040 registration: the amount to pay, a picker of card companies
//   (100055: entries of name, method id, terms address, company number),
//   face value, number and password, and the terms tick box. Register
//   checks the input (5514, 5513, 5511, 0xFF12, and 5521 when the face
//   value is below the amount 100056) and hands the card to its own
//   CMirelPrepaidCardHelper; a registration confirmed by the server (or
//   found in the balance after a lost answer) is confirmed to the user and
//   closes the form with 7015.
// - 1041 purchase: the product header and, per registered card (100057:
//   entries of number and balance), its balance and what the price takes
//   from it in order; Purchase hands the provider's method id (100051) down
//   with 7011. It sends nothing.
// Main thread.

#include <memory>
#include <vector>

#include "form/MirelFormBases.h"
#include "forms/CMirelPrepaidCardHelper.h"

#include "Qel/Base/Collection/ArrayListT.h"

class MirelItemPicker;
namespace Qel { namespace Ui { namespace Controls { class CheckButton; class EditField; class Panel; } } }

class MirelPrepaidCardRegisterForm : public MirelScrollableDetailFormBase, public IMirelPrepaidCardHelperObserver {
public:
    static constexpr int ACTION_TERMS = 4021;
    static constexpr int ACTION_CANCEL = 4088;
    static constexpr int ACTION_REGISTER = 4097;

    MirelPrepaidCardRegisterForm();
    ~MirelPrepaidCardRegisterForm() override;
    MIResult Load() override { return E_SUCCESS; }
    MIResult CreateScrollPanelDetail() override;
    MIResult CreateFooterItem() override;
    MIResult CreateSoftkey() override { return E_SUCCESS; }
    void HandleSoftkeyAction(int actionId) override;
    void HandleButtonAction(int actionId) override;
    void OnPopupClosed(int popupId, int returnValue) override;
    MIResult FillForm(CMirelRespXmlBase* response) override;
    virtual MIResult SendRegisterPrepaidCardRequest();
    void NotifyPrepaidCardHelperStatus(EMirelPrepaidCardHelperState state, CMirelRespBase* response) override;

    MirelItemPicker* Picker() const { return picker_; }
    Qel::Ui::Controls::EditField* FaceValueField() const { return faceValue_; }
    Qel::Ui::Controls::EditField* CardNumberField() const { return cardNumber_; }
    Qel::Ui::Controls::EditField* PasswordField() const { return password_; }
    Qel::Ui::Controls::CheckButton* TermsCheck() const { return terms_; }
    bool Registering() const { return helper_ != nullptr; }

private:
    // The message code of the input (0 when it may be sent); false when the
    // total cannot be read.
    bool Validate(int& code) const;
    void Register();
    void Leave();

    MirelItemPicker* picker_ = nullptr;
    Qel::Ui::Controls::EditField* faceValue_ = nullptr;
    Qel::Ui::Controls::EditField* cardNumber_ = nullptr;
    Qel::Ui::Controls::EditField* password_ = nullptr;
    Qel::Base::Collection::ArrayListT<MIString> names_;
    std::vector<MIString> companySeqs_;
    std::vector<MIString> termsUrls_;
    Qel::Ui::Controls::CheckButton* terms_ = nullptr;
    std::unique_ptr<CMirelPrepaidCardHelper> helper_;
};

class MirelPrepaidCardPurchaseForm : public MirelScrollableDetailFormBase {
public:
    static constexpr int ACTION_PURCHASE = 4086;
    static constexpr int ACTION_CANCEL = 4088;
    static constexpr int HEADER_HEIGHT = 194;

    MirelPrepaidCardPurchaseForm();
    MIResult Load() override { return E_SUCCESS; }
    MIResult CreateScrollPanel() override;
    MIResult CreateScrollPanelDetail() override;
    MIResult CreateFooterItem() override;
    void HandleButtonAction(int actionId) override;
    virtual MIResult CreateProductDetailHeader();

    // The card lines as shown (number, balance, deduction per card).
    MIString CardsText() const { return cards_; }
    bool ShowsOldPrice() const { return oldPriceShown_; }

private:
    MIResult AmountToPay(double& amount) const;

    std::vector<MIString> methodIds_;
    MIString cards_;
    bool oldPriceShown_ = false;
};
