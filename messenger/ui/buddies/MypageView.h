#pragma once
// The my-page tab, named "MYPAGE": header and tab bar; the profile and
// ranking come with the my-page screens.

#include "MypageBase.h"

class MypageView : public MypageBase {
public:
    bool Initialize() override;
    void ReInitialize(Qel::Base::Collection::IList* args) override;
    void PressedTab() override { SetTabKey(); }
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
};
