#include "protocol/CMirelReqSpecCustomerCouponRegister.h"

using Qel::Base::Collection::HashMap;

CMirelReqSpecCustomerCouponRegister::CMirelReqSpecCustomerCouponRegister()
    : CMirelReqSpecBase() {}

CMirelReqSpecCustomerCouponRegister::CMirelReqSpecCustomerCouponRegister(CMirelReqSpecCustomerCouponRegister& other)
    : CMirelReqSpecBase(other),
      couponCode_(other.couponCode_) {}

CMirelReqSpecCustomerCouponRegister::~CMirelReqSpecCustomerCouponRegister() = default;

HashMap* CMirelReqSpecCustomerCouponRegister::GetParamMapN() {
    HashMap* map = CMirelReqSpecBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_couponCode, couponCode_);
    return map;
}
