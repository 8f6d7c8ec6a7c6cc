#pragma once
// The my-page tab, named "MYPAGE": header and tab bar; the profile and
// ranking come with the my-page screens.

#include "BaseForm.h"

class MypageView : public BaseForm {
public:
    // The header's settings button.
    static constexpr int ACTION_SETTINGS = 401;
    bool Initialize() override;
    void ReInitialize(Qel::Base::Collection::IList* args) override;
    void PressedTab() override { SetTabKey(); }
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
};
