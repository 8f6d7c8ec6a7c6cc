#include "protocol/CMirelReqSpecSmartEnable.h"

using Qel::Base::Collection::HashMap;

CMirelReqSpecSmartEnable::CMirelReqSpecSmartEnable()
    : CMirelReqSpecBase(), enable_(false), gender_(2) {}

CMirelReqSpecSmartEnable::CMirelReqSpecSmartEnable(CMirelReqSpecSmartEnable& other)
    : CMirelReqSpecBase(other),
      enable_(other.enable_),
      gender_(other.gender_) {}

CMirelReqSpecSmartEnable::~CMirelReqSpecSmartEnable() = default;

HashMap* CMirelReqSpecSmartEnable::GetParamMapN() {
    HashMap* map = CMirelReqSpecBase::GetParamMapN();
    AddBitToMap(*map, EMirelXmlReqAttr_enable, enable_);
    AddValueToMap(*map, EMirelXmlReqAttr_gender, gender_);
    return map;
}
