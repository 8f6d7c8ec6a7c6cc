#include "protocol/CMirelReqXmlMoDeliveryResult.h"

using Qel::Base::Collection::HashMap;

CMirelReqXmlMoDeliveryResult::CMirelReqXmlMoDeliveryResult()
    : CMirelReqXmlBase(), deliveryResult(false) {}

CMirelReqXmlMoDeliveryResult::CMirelReqXmlMoDeliveryResult(CMirelReqXmlMoDeliveryResult& other)
    : CMirelReqXmlBase(other),
      deliveryResult(other.deliveryResult),
      paymentId_(other.paymentId_) {}

CMirelReqXmlMoDeliveryResult::~CMirelReqXmlMoDeliveryResult() = default;

HashMap* CMirelReqXmlMoDeliveryResult::GetParamMapN() {
    HashMap* map = CMirelReqXmlBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_paymentID, paymentId_);
    AddBitToMap(*map, EMirelXmlReqAttr_result, deliveryResult);
    return map;
}
