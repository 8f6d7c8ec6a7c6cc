#include "protocol/CMirelReqXmlCustomerCouponRegister.h"

using Qel::Base::Collection::HashMap;

CMirelReqXmlCustomerCouponRegister::CMirelReqXmlCustomerCouponRegister()
    : CMirelReqXmlBase() {}

CMirelReqXmlCustomerCouponRegister::CMirelReqXmlCustomerCouponRegister(CMirelReqXmlCustomerCouponRegister& other)
    : CMirelReqXmlBase(other),
      couponCode_(other.couponCode_) {}

CMirelReqXmlCustomerCouponRegister::~CMirelReqXmlCustomerCouponRegister() = default;

HashMap* CMirelReqXmlCustomerCouponRegister::GetParamMapN() {
    HashMap* map = CMirelReqXmlBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_couponCode, couponCode_);
    return map;
}
