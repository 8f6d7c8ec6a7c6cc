#pragma once
// The list response of customerCouponList and purchaseCouponList replies: coupons. Created and filled by the decoder on the main
// thread; owns its elements; copies are deep.

#include "response/CMirelRespXmlListT.h"
#include "response/CMirelRespXmlCouponElement.h"

class CMirelRespXmlCouponList : public CMirelRespXmlListT<CMirelRespXmlCouponElement> {
public:
    CMirelRespXmlCouponList() = default;
    CMirelRespXmlCouponList(const CMirelRespXmlCouponList& other) = default;
    ~CMirelRespXmlCouponList() override = default;
};
