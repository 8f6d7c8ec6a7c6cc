#include "protocol/CMirelReqSpecChangePassword.h"

using Qel::Base::Collection::HashMap;

CMirelReqSpecChangePassword::CMirelReqSpecChangePassword()
    : CMirelReqSpecBase() {
    SetSecureConnection(true);
}

CMirelReqSpecChangePassword::CMirelReqSpecChangePassword(CMirelReqSpecChangePassword& other)
    : CMirelReqSpecBase(other),
      emailId(other.emailId),
      password(other.password),
      newPassword(other.newPassword) {}

CMirelReqSpecChangePassword::~CMirelReqSpecChangePassword() = default;

HashMap* CMirelReqSpecChangePassword::GetParamMapN() {
    HashMap* map = CMirelReqSpecBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_emailID, emailId);
    AddValueToMap(*map, EMirelXmlReqAttr_password, password);
    AddValueToMap(*map, EMirelXmlReqAttr_newPassword, newPassword);
    return map;
}
