#pragma once

#include <cstdint>

#include "protocol/CMirelReqSpecBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// The user's coupons ("customerCouponList").
// Passive holder of parameters; the sender owns it. Main thread.
class CMirelReqSpecCouponList : public CMirelReqSpecBase {
public:
    CMirelReqSpecCouponList();
    CMirelReqSpecCouponList(CMirelReqSpecCouponList& other);
    ~CMirelReqSpecCouponList() override;

    void SetStartNum(int value) { startNum_ = value; }
    void SetEndNum(int value) { endNum_ = value; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

protected:
    int startNum_;
    int endNum_;
};
