#include "protocol/CMirelReqSpecCheckAppUpgrade.h"

using Qel::Base::Collection::HashMap;

CMirelReqSpecCheckAppUpgrade::CMirelReqSpecCheckAppUpgrade()
    : CMirelReqSpecBase() {}

CMirelReqSpecCheckAppUpgrade::CMirelReqSpecCheckAppUpgrade(CMirelReqSpecCheckAppUpgrade& other)
    : CMirelReqSpecBase(other),
      imei_(other.imei_),
      preloadApp_(other.preloadApp_) {}

CMirelReqSpecCheckAppUpgrade::~CMirelReqSpecCheckAppUpgrade() = default;

HashMap* CMirelReqSpecCheckAppUpgrade::GetParamMapN() {
    HashMap* map = CMirelReqSpecBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_imei, imei_);
    AddValueToMap(*map, EMirelXmlReqAttr_preloadApp, preloadApp_);
    return map;
}
