#include "protocol/CMirelReqXmlVerificationAuthority.h"

using Qel::Base::Collection::HashMap;

CMirelReqXmlVerificationAuthority::CMirelReqXmlVerificationAuthority()
    : CMirelReqXmlBase() {
    SetSecureConnection(true);
}

CMirelReqXmlVerificationAuthority::CMirelReqXmlVerificationAuthority(CMirelReqXmlVerificationAuthority& other)
    : CMirelReqXmlBase(other),
      password_(other.password_) {}

CMirelReqXmlVerificationAuthority::~CMirelReqXmlVerificationAuthority() = default;

HashMap* CMirelReqXmlVerificationAuthority::GetParamMapN() {
    HashMap* map = CMirelReqXmlBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_password, password_);
    return map;
}
