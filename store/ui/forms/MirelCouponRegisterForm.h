#pragma once
// Form 1023: adds a voucher to the store account by its code. Register
// sends customerCouponRegister with the code in upper case; the server's
// acceptance closes the form and the voucher list below loads again; a
// refusal shows the server's error and keeps the code. An empty code is
// refused with a message before anything is sent. Main thread.

#include "form/MirelFormBases.h"

namespace Qel { namespace Ui { namespace Controls { class EditField; } } }

class MirelCouponRegisterForm : public MirelScrollableDetailFormBase {
public:
    static constexpr int ACTION_REGISTER = 4098;

    MirelCouponRegisterForm();
    MIResult Load() override;
    MIResult CreateScrollPanelDetail() override;
    MIResult CreateFooterItem() override;
    MIResult CreateSoftkey() override { return E_SUCCESS; }
    void HandleSoftkeyAction(int actionId) override;
    void HandleButtonAction(int actionId) override;
    MIResult FillForm(CMirelRespXmlBase* response) override;
    virtual MIResult SendRegisterCouponRequest();

    Qel::Ui::Controls::EditField* CodeField() const { return field_; }

private:
    Qel::Ui::Controls::EditField* field_ = nullptr;
};
