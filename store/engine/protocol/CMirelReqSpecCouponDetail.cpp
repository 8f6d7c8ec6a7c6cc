#include "protocol/CMirelReqSpecCouponDetail.h"

using Qel::Base::Collection::HashMap;

CMirelReqSpecCouponDetail::CMirelReqSpecCouponDetail()
    : CMirelReqSpecBase() {}

CMirelReqSpecCouponDetail::CMirelReqSpecCouponDetail(CMirelReqSpecCouponDetail& other)
    : CMirelReqSpecBase(other),
      couponId(other.couponId),
      couponIssuedSeq(other.couponIssuedSeq) {}

CMirelReqSpecCouponDetail::~CMirelReqSpecCouponDetail() = default;

HashMap* CMirelReqSpecCouponDetail::GetParamMapN() {
    HashMap* map = CMirelReqSpecBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_couponID, couponId);
    AddValueToMap(*map, EMirelXmlReqAttr_couponIssuedSEQ, couponIssuedSeq);
    return map;
}
