#include "protocol/CMirelReqXmlConfirmSMSPurchase.h"

using Qel::Base::Collection::HashMap;

CMirelReqXmlConfirmSMSPurchase::CMirelReqXmlConfirmSMSPurchase()
    : CMirelReqXmlBase(), lastReq_(false) {}

CMirelReqXmlConfirmSMSPurchase::CMirelReqXmlConfirmSMSPurchase(CMirelReqXmlConfirmSMSPurchase& other)
    : CMirelReqXmlBase(other),
      paymentId_(other.paymentId_),
      orderId_(other.orderId_),
      randomKey_(other.randomKey_),
      lastReq_(other.lastReq_) {}

CMirelReqXmlConfirmSMSPurchase::~CMirelReqXmlConfirmSMSPurchase() = default;

HashMap* CMirelReqXmlConfirmSMSPurchase::GetParamMapN() {
    HashMap* map = CMirelReqXmlBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_paymentID, paymentId_);
    AddValueToMap(*map, EMirelXmlReqAttr_orderID, orderId_);
    AddValueToMap(*map, EMirelXmlReqAttr_randomKey, randomKey_);
    AddYesNoToMap(*map, EMirelXmlReqAttr_lastReqYn, lastReq_);
    return map;
}
