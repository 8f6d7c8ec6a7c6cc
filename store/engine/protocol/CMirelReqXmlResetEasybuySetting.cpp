#include "protocol/CMirelReqXmlResetEasybuySetting.h"

using Qel::Base::Collection::HashMap;

CMirelReqXmlResetEasybuySetting::CMirelReqXmlResetEasybuySetting()
    : CMirelReqXmlBase() {
    SetSecureConnection(true);
}

CMirelReqXmlResetEasybuySetting::CMirelReqXmlResetEasybuySetting(CMirelReqXmlResetEasybuySetting& other)
    : CMirelReqXmlBase(other),
      userId_(other.userId_) {}

CMirelReqXmlResetEasybuySetting::~CMirelReqXmlResetEasybuySetting() = default;

HashMap* CMirelReqXmlResetEasybuySetting::GetParamMapN() {
    HashMap* map = CMirelReqXmlBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_userID, userId_);
    return map;
}
