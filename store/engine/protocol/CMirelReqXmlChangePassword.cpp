#include "protocol/CMirelReqXmlChangePassword.h"

using Qel::Base::Collection::HashMap;

CMirelReqXmlChangePassword::CMirelReqXmlChangePassword()
    : CMirelReqXmlBase() {
    SetSecureConnection(true);
}

CMirelReqXmlChangePassword::CMirelReqXmlChangePassword(CMirelReqXmlChangePassword& other)
    : CMirelReqXmlBase(other),
      emailId(other.emailId),
      password(other.password),
      newPassword(other.newPassword) {}

CMirelReqXmlChangePassword::~CMirelReqXmlChangePassword() = default;

HashMap* CMirelReqXmlChangePassword::GetParamMapN() {
    HashMap* map = CMirelReqXmlBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_emailID, emailId);
    AddValueToMap(*map, EMirelXmlReqAttr_password, password);
    AddValueToMap(*map, EMirelXmlReqAttr_newPassword, newPassword);
    return map;
}
