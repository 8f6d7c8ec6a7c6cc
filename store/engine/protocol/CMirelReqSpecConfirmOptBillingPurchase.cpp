#include "protocol/CMirelReqSpecConfirmOptBillingPurchase.h"

using Qel::Base::Collection::HashMap;

CMirelReqSpecConfirmOptBillingPurchase::CMirelReqSpecConfirmOptBillingPurchase()
    : CMirelReqSpecBase() {}

CMirelReqSpecConfirmOptBillingPurchase::CMirelReqSpecConfirmOptBillingPurchase(CMirelReqSpecConfirmOptBillingPurchase& other)
    : CMirelReqSpecBase(other),
      orderId_(other.orderId_),
      paymentId_(other.paymentId_) {}

CMirelReqSpecConfirmOptBillingPurchase::~CMirelReqSpecConfirmOptBillingPurchase() = default;

HashMap* CMirelReqSpecConfirmOptBillingPurchase::GetParamMapN() {
    HashMap* map = CMirelReqSpecBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_orderID, orderId_);
    AddValueToMap(*map, EMirelXmlReqAttr_paymentID, paymentId_);
    return map;
}
