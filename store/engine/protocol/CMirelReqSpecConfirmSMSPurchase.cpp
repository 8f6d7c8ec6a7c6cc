#include "protocol/CMirelReqSpecConfirmSMSPurchase.h"

using Qel::Base::Collection::HashMap;

CMirelReqSpecConfirmSMSPurchase::CMirelReqSpecConfirmSMSPurchase()
    : CMirelReqSpecBase(), lastReq_(false) {}

CMirelReqSpecConfirmSMSPurchase::CMirelReqSpecConfirmSMSPurchase(CMirelReqSpecConfirmSMSPurchase& other)
    : CMirelReqSpecBase(other),
      paymentId_(other.paymentId_),
      orderId_(other.orderId_),
      randomKey_(other.randomKey_),
      lastReq_(other.lastReq_) {}

CMirelReqSpecConfirmSMSPurchase::~CMirelReqSpecConfirmSMSPurchase() = default;

HashMap* CMirelReqSpecConfirmSMSPurchase::GetParamMapN() {
    HashMap* map = CMirelReqSpecBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_paymentID, paymentId_);
    AddValueToMap(*map, EMirelXmlReqAttr_orderID, orderId_);
    AddValueToMap(*map, EMirelXmlReqAttr_randomKey, randomKey_);
    AddYesNoToMap(*map, EMirelXmlReqAttr_lastReqYn, lastReq_);
    return map;
}
