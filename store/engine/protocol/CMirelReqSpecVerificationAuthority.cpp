#include "protocol/CMirelReqSpecVerificationAuthority.h"

using Qel::Base::Collection::HashMap;

CMirelReqSpecVerificationAuthority::CMirelReqSpecVerificationAuthority()
    : CMirelReqSpecBase() {
    SetSecureConnection(true);
}

CMirelReqSpecVerificationAuthority::CMirelReqSpecVerificationAuthority(CMirelReqSpecVerificationAuthority& other)
    : CMirelReqSpecBase(other),
      password_(other.password_) {}

CMirelReqSpecVerificationAuthority::~CMirelReqSpecVerificationAuthority() = default;

HashMap* CMirelReqSpecVerificationAuthority::GetParamMapN() {
    HashMap* map = CMirelReqSpecBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_password, password_);
    return map;
}
