#pragma once

#include <cstdint>

#include "protocol/CMirelReqXmlBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// The user's coupons ("customerCouponList").
// Passive holder of parameters; the sender owns it. Main thread.
class CMirelReqXmlCouponList : public CMirelReqXmlBase {
public:
    CMirelReqXmlCouponList();
    CMirelReqXmlCouponList(CMirelReqXmlCouponList& other);
    ~CMirelReqXmlCouponList() override;

    void SetStartNum(int value) { startNum_ = value; }
    void SetEndNum(int value) { endNum_ = value; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

protected:
    int startNum_;
    int endNum_;
};
