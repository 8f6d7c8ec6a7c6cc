#pragma once
// The three user stops of a premium-SMS purchase, each stacked by the
// purchase screen for one stop and closed with its decision: the payment
// provider's terms (1057: Next only once the agree box is ticked, 7072), the
// payment information (1058: Purchase 7071, Cancel), and the code to type
// (1038: the same code closes with 7017, another shows the invalid-password
// message and keeps the form). Any other way out leaves 7000, which
// abandons the purchase. None of them sends a request. Main thread.

#include "form/MirelFormBases.h"

#include "Qel/Ui/Listeners.h"

namespace Qel { namespace Ui { namespace Controls { class CheckButton; class EditField; class Label; } } }

class MirelPsmsTermsForm : public MirelDetailFormBase {
public:
    static constexpr int ACTION_NEXT = 4101;
    static constexpr int ACTION_AGREED = 4104;
    static constexpr int ACTION_NOT_AGREED = 4105;

    MirelPsmsTermsForm();
    MIResult Load() override { return E_SUCCESS; }
    MIResult CreateDetail() override;
    MIResult CreateFooterItem() override;
    void HandleButtonAction(int actionId) override;
    void OnFormBackRequested(Qel::Ui::Controls::Form& form) override;

    Qel::Ui::Controls::CheckButton* AgreeBox() const { return agree_; }

private:
    Qel::Ui::Controls::CheckButton* agree_ = nullptr;
};

class MirelPsmsPaymentInformationForm : public MirelDetailFormBase {
public:
    static constexpr int ACTION_PURCHASE = 4086;
    static constexpr int ACTION_CANCEL = 4088;

    MirelPsmsPaymentInformationForm();
    MIResult Load() override { return E_SUCCESS; }
    MIResult CreateDetail() override;
    MIResult CreateFooterItem() override;
    void HandleButtonAction(int actionId) override;
};

class MirelPsmsPasswordForm : public MirelScrollableDetailFormBase {
public:
    static constexpr int ACTION_CONFIRM = 4091;

    MirelPsmsPasswordForm();
    MIResult Load() override;
    MIResult CreateScrollPanelDetail() override;
    MIResult CreateFooterItem() override;
    void HandleButtonAction(int actionId) override;
    void HandleSoftkeyAction(int actionId) override;
    virtual void ConfirmPsmsPassword();

    Qel::Ui::Controls::EditField* CodeField() const { return field_; }

private:
    Qel::Ui::Controls::Label* codeLabel_ = nullptr;
    Qel::Ui::Controls::EditField* field_ = nullptr;
};
