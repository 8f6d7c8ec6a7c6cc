#include "protocol/CMirelReqXmlConfirmOptBillingPurchase.h"

using Qel::Base::Collection::HashMap;

CMirelReqXmlConfirmOptBillingPurchase::CMirelReqXmlConfirmOptBillingPurchase()
    : CMirelReqXmlBase() {}

CMirelReqXmlConfirmOptBillingPurchase::CMirelReqXmlConfirmOptBillingPurchase(CMirelReqXmlConfirmOptBillingPurchase& other)
    : CMirelReqXmlBase(other),
      orderId_(other.orderId_),
      paymentId_(other.paymentId_) {}

CMirelReqXmlConfirmOptBillingPurchase::~CMirelReqXmlConfirmOptBillingPurchase() = default;

HashMap* CMirelReqXmlConfirmOptBillingPurchase::GetParamMapN() {
    HashMap* map = CMirelReqXmlBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_orderID, orderId_);
    AddValueToMap(*map, EMirelXmlReqAttr_paymentID, paymentId_);
    return map;
}
