#pragma once
// The answers of the message popup, each with the id its caller chose.

#include "Qel/Base/Runtime/IEventListener.h"

class IPopupEventListener : public Qel::Base::Runtime::IEventListener {
public:
    ~IPopupEventListener() override = default;
    virtual void OnPopupActionOk(int popupId) = 0;
    virtual void OnPopupActionClose(int popupId) = 0;
    virtual void OnPopupActionCancel(int popupId) = 0;
    virtual void OnPopupActionYes(int popupId) = 0;
    virtual void OnPopupActionNo(int popupId) = 0;
    // The back key on a loading popup: true when the listener gave up the
    // wait (the popup then closes); false keeps the popup up.
    virtual bool OnPopupLoadingCancelled(int) { return false; }
};
