#pragma once

#include <cstdint>

#include "protocol/CMirelReqXmlBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// Registration of a coupon code ("customerCouponRegister").
// Passive holder of parameters; the sender owns it. Main thread.
class CMirelReqXmlCustomerCouponRegister : public CMirelReqXmlBase {
public:
    CMirelReqXmlCustomerCouponRegister();
    CMirelReqXmlCustomerCouponRegister(CMirelReqXmlCustomerCouponRegister& other);
    ~CMirelReqXmlCustomerCouponRegister() override;

    void SetCouponCode(Qel::Base::String& value) { couponCode_ = value; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

protected:
    Qel::Base::String couponCode_;
};
