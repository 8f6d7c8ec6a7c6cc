#include "protocol/CMirelReqSpecGetUpdatedCount.h"

using Qel::Base::Collection::HashMap;

CMirelReqSpecGetUpdatedCount::CMirelReqSpecGetUpdatedCount()
    : CMirelReqSpecBase() {}

CMirelReqSpecGetUpdatedCount::CMirelReqSpecGetUpdatedCount(CMirelReqSpecGetUpdatedCount& other)
    : CMirelReqSpecBase(other),
      imei(other.imei) {}

CMirelReqSpecGetUpdatedCount::~CMirelReqSpecGetUpdatedCount() = default;

HashMap* CMirelReqSpecGetUpdatedCount::GetParamMapN() {
    HashMap* map = CMirelReqSpecBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_imei, imei);
    return map;
}
