#include "protocol/CMirelReqXmlCouponDetail.h"

using Qel::Base::Collection::HashMap;

CMirelReqXmlCouponDetail::CMirelReqXmlCouponDetail()
    : CMirelReqXmlBase() {}

CMirelReqXmlCouponDetail::CMirelReqXmlCouponDetail(CMirelReqXmlCouponDetail& other)
    : CMirelReqXmlBase(other),
      couponId(other.couponId),
      couponIssuedSeq(other.couponIssuedSeq) {}

CMirelReqXmlCouponDetail::~CMirelReqXmlCouponDetail() = default;

HashMap* CMirelReqXmlCouponDetail::GetParamMapN() {
    HashMap* map = CMirelReqXmlBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_couponID, couponId);
    AddValueToMap(*map, EMirelXmlReqAttr_couponIssuedSEQ, couponIssuedSeq);
    return map;
}
