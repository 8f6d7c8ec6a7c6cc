#pragma once

#include <cstdint>

#include "protocol/CMirelReqXmlBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// One coupon ("customerCouponDetail").
// Passive holder of parameters; the sender owns it. Main thread.
class CMirelReqXmlCouponDetail : public CMirelReqXmlBase {
public:
    CMirelReqXmlCouponDetail();
    CMirelReqXmlCouponDetail(CMirelReqXmlCouponDetail& other);
    ~CMirelReqXmlCouponDetail() override;

    Qel::Base::String GetCouponId() const { return couponId; }
    Qel::Base::String GetCouponIssuedSeq() const { return couponIssuedSeq; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

    // Written directly by the senders.
    Qel::Base::String couponId;
    Qel::Base::String couponIssuedSeq;
};
