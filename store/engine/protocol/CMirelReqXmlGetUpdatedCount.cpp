#include "protocol/CMirelReqXmlGetUpdatedCount.h"

using Qel::Base::Collection::HashMap;

CMirelReqXmlGetUpdatedCount::CMirelReqXmlGetUpdatedCount()
    : CMirelReqXmlBase() {}

CMirelReqXmlGetUpdatedCount::CMirelReqXmlGetUpdatedCount(CMirelReqXmlGetUpdatedCount& other)
    : CMirelReqXmlBase(other),
      imei(other.imei) {}

CMirelReqXmlGetUpdatedCount::~CMirelReqXmlGetUpdatedCount() = default;

HashMap* CMirelReqXmlGetUpdatedCount::GetParamMapN() {
    HashMap* map = CMirelReqXmlBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_imei, imei);
    return map;
}
