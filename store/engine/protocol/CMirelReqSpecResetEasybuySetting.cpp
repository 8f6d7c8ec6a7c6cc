#include "protocol/CMirelReqSpecResetEasybuySetting.h"

using Qel::Base::Collection::HashMap;

CMirelReqSpecResetEasybuySetting::CMirelReqSpecResetEasybuySetting()
    : CMirelReqSpecBase() {
    SetSecureConnection(true);
}

CMirelReqSpecResetEasybuySetting::CMirelReqSpecResetEasybuySetting(CMirelReqSpecResetEasybuySetting& other)
    : CMirelReqSpecBase(other),
      userId_(other.userId_) {}

CMirelReqSpecResetEasybuySetting::~CMirelReqSpecResetEasybuySetting() = default;

HashMap* CMirelReqSpecResetEasybuySetting::GetParamMapN() {
    HashMap* map = CMirelReqSpecBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_userID, userId_);
    return map;
}
