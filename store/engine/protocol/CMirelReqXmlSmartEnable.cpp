#include "protocol/CMirelReqXmlSmartEnable.h"

using Qel::Base::Collection::HashMap;

CMirelReqXmlSmartEnable::CMirelReqXmlSmartEnable()
    : CMirelReqXmlBase(), enable_(false), gender_(2) {}

CMirelReqXmlSmartEnable::CMirelReqXmlSmartEnable(CMirelReqXmlSmartEnable& other)
    : CMirelReqXmlBase(other),
      enable_(other.enable_),
      gender_(other.gender_) {}

CMirelReqXmlSmartEnable::~CMirelReqXmlSmartEnable() = default;

HashMap* CMirelReqXmlSmartEnable::GetParamMapN() {
    HashMap* map = CMirelReqXmlBase::GetParamMapN();
    AddBitToMap(*map, EMirelXmlReqAttr_enable, enable_);
    AddValueToMap(*map, EMirelXmlReqAttr_gender, gender_);
    return map;
}
