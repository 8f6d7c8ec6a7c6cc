#pragma once
// Form 1055, the real-name verification that an age check stacks: the user
// enters last and first name and the two parts of the resident registration
// number; the store verifies them ("nameAuthSetting", over HTTPS) and
// answers with the user's real age, kept in the configuration. Closes with
// 7000 verified, 7064 left, 7065 refused, 7066 too young to verify. The
// number is cleared from the fields once the request is built. Main thread.

#include "form/MirelFormBases.h"

namespace Qel { namespace Ui { namespace Controls { class EditField; } } }

class MirelNameAuthForm : public MirelScrollableDetailFormBase {
public:
    MirelNameAuthForm();

    MIResult Load() override { return E_SUCCESS; }
    MIResult CreateScrollPanelDetail() override;
    MIResult CreateFooterItem() override;
    void HandleButtonAction(int actionId) override;
    MIResult FillForm(CMirelRespXmlBase* response) override;
    MIResult FillFormError(CMirelRespXmlBase* response) override;
    void OnFormBackRequested(Qel::Ui::Controls::Form& form) override;
    virtual MIResult SendNameAuthRequest();
    virtual MIResult FillNameAuthForm(CMirelRespXmlBase* response);

    Qel::Ui::Controls::EditField* Field(int index) const { return fields_[index]; }

private:
    void Close(int value);

    // Last name, first name, number parts one and two.
    Qel::Ui::Controls::EditField* fields_[4] = {nullptr, nullptr, nullptr, nullptr};
};
