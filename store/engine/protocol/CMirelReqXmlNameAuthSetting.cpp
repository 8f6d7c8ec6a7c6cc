#include "protocol/CMirelReqXmlNameAuthSetting.h"

using Qel::Base::Collection::HashMap;

CMirelReqXmlNameAuthSetting::CMirelReqXmlNameAuthSetting()
    : CMirelReqXmlBase() {
    SetSecureConnection(true);
}

CMirelReqXmlNameAuthSetting::CMirelReqXmlNameAuthSetting(CMirelReqXmlNameAuthSetting& other)
    : CMirelReqXmlBase(other),
      firstName_(other.firstName_),
      lastName_(other.lastName_),
      ssn_(other.ssn_) {}

CMirelReqXmlNameAuthSetting::~CMirelReqXmlNameAuthSetting() = default;

HashMap* CMirelReqXmlNameAuthSetting::GetParamMapN() {
    HashMap* map = CMirelReqXmlBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_firstName, firstName_);
    AddValueToMap(*map, EMirelXmlReqAttr_lastName, lastName_);
    AddValueToMap(*map, EMirelXmlReqAttr_ssn, ssn_);
    return map;
}
