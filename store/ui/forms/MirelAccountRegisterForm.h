#pragma once
// Form 1024, the first step of the store sign-up for a platform account
// that has no store account yet: the account's e-mail address, password
// (twice) and birth date from the platform's identity values, shown and
// not editable. Next checks them, asks the store whether the address may
// be used (checkDuplication) and hands the data to the terms form, which
// takes this form's place. The form has no soft keys, so its footer
// carries Next and Back with the soft keys' action ids.

#include "form/MirelFormBases.h"

namespace Qel { namespace Ui { namespace Controls { class EditField; } } }
class MirelCalendarPicker;

class MirelAccountRegisterForm : public MirelScrollableDetailFormBase {
public:
    static constexpr int ACTION_NEXT = 2000;
    static constexpr int ACTION_BACK = 2001;

    MirelAccountRegisterForm();
    MIResult Load() override { return E_SUCCESS; }
    MIResult CreateSoftkey() override { return E_SUCCESS; }
    MIResult CreateFooterItem() override;
    void HandleSoftkeyAction(int actionId) override;
    void HandleButtonAction(int actionId) override;
    MIResult FillForm(CMirelRespXmlBase* response) override;
    MIResult FillFormError(CMirelRespXmlBase* response) override;
    MIResult CreateScrollPanelDetail() override;
    virtual MIResult SendCheckDuplicationRequest();
    virtual MIResult SwitchToTermsForm();

    Qel::Ui::Controls::EditField* EmailField() const { return email_; }
    Qel::Ui::Controls::EditField* PasswordField() const { return password_; }
    Qel::Ui::Controls::EditField* ConfirmField() const { return confirm_; }
    MirelCalendarPicker* BirthDatePicker() const { return birth_; }

private:
    MIResult AddField(Qel::Ui::Controls::EditField*& out, bool masked, const char* title, int identity, int& y);
    void Next();

    Qel::Ui::Controls::EditField* email_ = nullptr;
    Qel::Ui::Controls::EditField* password_ = nullptr;
    Qel::Ui::Controls::EditField* confirm_ = nullptr;
    MirelCalendarPicker* birth_ = nullptr;
    MIString userId_;
};
