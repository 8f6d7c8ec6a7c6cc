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
};
