#include "protocol/CMirelReqSpecCheckDuplication.h"

using Qel::Base::Collection::HashMap;

CMirelReqSpecCheckDuplication::CMirelReqSpecCheckDuplication()
    : CMirelReqSpecBase() {
    SetSecureConnection(true);
}

CMirelReqSpecCheckDuplication::CMirelReqSpecCheckDuplication(CMirelReqSpecCheckDuplication& other)
    : CMirelReqSpecBase(other),
      emailId_(other.emailId_),
      password_(other.password_),
      rePassword_(other.rePassword_) {}

CMirelReqSpecCheckDuplication::~CMirelReqSpecCheckDuplication() = default;

HashMap* CMirelReqSpecCheckDuplication::GetParamMapN() {
    HashMap* map = CMirelReqSpecBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_emailID, emailId_);
    AddValueToMap(*map, EMirelXmlReqAttr_password, password_);
    AddValueToMap(*map, EMirelXmlReqAttr_rePassword, rePassword_);
    return map;
}
