#include "protocol/CMirelReqXmlCheckDuplication.h"

using Qel::Base::Collection::HashMap;

CMirelReqXmlCheckDuplication::CMirelReqXmlCheckDuplication()
    : CMirelReqXmlBase() {
    SetSecureConnection(true);
}

CMirelReqXmlCheckDuplication::CMirelReqXmlCheckDuplication(CMirelReqXmlCheckDuplication& other)
    : CMirelReqXmlBase(other),
      emailId_(other.emailId_),
      password_(other.password_),
      rePassword_(other.rePassword_) {}

CMirelReqXmlCheckDuplication::~CMirelReqXmlCheckDuplication() = default;

HashMap* CMirelReqXmlCheckDuplication::GetParamMapN() {
    HashMap* map = CMirelReqXmlBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_emailID, emailId_);
    AddValueToMap(*map, EMirelXmlReqAttr_password, password_);
    AddValueToMap(*map, EMirelXmlReqAttr_rePassword, rePassword_);
    return map;
}
