#pragma once

#include <cstdint>

#include "protocol/CMirelReqSpecBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// One coupon ("customerCouponDetail").
// Passive holder of parameters; the sender owns it. Main thread.
class CMirelReqSpecCouponDetail : public CMirelReqSpecBase {
public:
    CMirelReqSpecCouponDetail();
    CMirelReqSpecCouponDetail(CMirelReqSpecCouponDetail& other);
    ~CMirelReqSpecCouponDetail() override;

    Qel::Base::String GetCouponId() const { return couponId; }
    Qel::Base::String GetCouponIssuedSeq() const { return couponIssuedSeq; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

    // Written directly by the senders.
    Qel::Base::String couponId;
    Qel::Base::String couponIssuedSeq;
};
