#include "protocol/CMirelReqSpecMoDeliveryResult.h"

using Qel::Base::Collection::HashMap;

CMirelReqSpecMoDeliveryResult::CMirelReqSpecMoDeliveryResult()
    : CMirelReqSpecBase(), deliveryResult(false) {}

CMirelReqSpecMoDeliveryResult::CMirelReqSpecMoDeliveryResult(CMirelReqSpecMoDeliveryResult& other)
    : CMirelReqSpecBase(other),
      deliveryResult(other.deliveryResult),
      paymentId_(other.paymentId_) {}

CMirelReqSpecMoDeliveryResult::~CMirelReqSpecMoDeliveryResult() = default;

HashMap* CMirelReqSpecMoDeliveryResult::GetParamMapN() {
    HashMap* map = CMirelReqSpecBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_paymentID, paymentId_);
    AddBitToMap(*map, EMirelXmlReqAttr_result, deliveryResult);
    return map;
}
