#include "protocol/CMirelReqSpecNameAuthSetting.h"

using Qel::Base::Collection::HashMap;

CMirelReqSpecNameAuthSetting::CMirelReqSpecNameAuthSetting()
    : CMirelReqSpecBase() {
    SetSecureConnection(true);
}

CMirelReqSpecNameAuthSetting::CMirelReqSpecNameAuthSetting(CMirelReqSpecNameAuthSetting& other)
    : CMirelReqSpecBase(other),
      firstName_(other.firstName_),
      lastName_(other.lastName_),
      ssn_(other.ssn_) {}

CMirelReqSpecNameAuthSetting::~CMirelReqSpecNameAuthSetting() = default;

HashMap* CMirelReqSpecNameAuthSetting::GetParamMapN() {
    HashMap* map = CMirelReqSpecBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_firstName, firstName_);
    AddValueToMap(*map, EMirelXmlReqAttr_lastName, lastName_);
    AddValueToMap(*map, EMirelXmlReqAttr_ssn, ssn_);
    return map;
}
