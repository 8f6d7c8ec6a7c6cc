#pragma once
// The list response of customerCouponList and purchaseCouponList replies: coupons. Created and filled by the decoder on the main
// thread; owns its elements; copies are deep.

#include "response/CMirelRespSpecListT.h"
#include "response/CMirelRespSpecCouponElement.h"

class CMirelRespSpecCouponList : public CMirelRespSpecListT<CMirelRespSpecCouponElement> {
public:
    CMirelRespSpecCouponList() = default;
    CMirelRespSpecCouponList(const CMirelRespSpecCouponList& other) = default;
    ~CMirelRespSpecCouponList() override = default;
};
