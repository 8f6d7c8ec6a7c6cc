#pragma once
// Form 1031: the platform account's password, typed once before the store
// signs in with that account. The check is made against the platform's
// identity values; on a match the login-confirmed flag is set and the form
// closes with 7032, and the form below sends the store login.

#include "form/MirelFormBases.h"

namespace Qel { namespace Ui { namespace Controls {
class EditField;
class Label;
}}}  // namespace Qel::Ui::Controls

class MirelLoginConfirmForm : public MirelScrollableDetailFormBase {
public:
    static constexpr int ACTION_CONFIRM = 4091;
    static constexpr int RETURN_CONFIRMED = 7032;
    static constexpr int RETURN_LEFT_WITH_BACK = 7037;

    MirelLoginConfirmForm();
    MIResult Load() override;
    MIResult CreateScrollPanelDetail() override;
    MIResult CreateFooterItem() override;
    void HandleButtonAction(int actionId) override;
    void OnFormBackRequested(Qel::Ui::Controls::Form& form) override;
    virtual void ConfirmLogin();

    Qel::Ui::Controls::Label* AccountLabel() const { return account_; }
    Qel::Ui::Controls::EditField* PasswordField() const { return password_; }

private:
    Qel::Ui::Controls::Label* account_ = nullptr;
    Qel::Ui::Controls::EditField* password_ = nullptr;
};
