#pragma once
// The base of the four tab screens: the footer tab bar (featured, genres,
// my music, my page); the back action does nothing on a tab screen, and a
// loading popup stays up through it.

#include "Form/Base/BaseForm.h"

class BaseTabForm : public BaseForm, public Qel::Ui::IActionEventListener {
public:
    static constexpr int kTabActionFirst = 10000;
    result OnInitializing() override;
    result OnTerminating() override { return BaseForm::OnTerminating(); }
    void OnFormBackRequested(Qel::Ui::Controls::Form&) override {}
    bool OnPopupLoadingCancelled(int) override { return false; }
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void SetTabSelected(int index);
};
