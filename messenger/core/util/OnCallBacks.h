#pragma once
// A popup owner whose timer closes its message popup and redraws the form.

#include "CommonPopup.h"

class OnCallBacks : public CommonPopup {
public:
    OnCallBacks() = default;
    ~OnCallBacks() override = default;

    void OnTimerExpired(Qel::Base::Runtime::Timer&) override { MessagePopupView_Stop(true); }
    virtual void OnCallBack(bool, bool) {}
};
