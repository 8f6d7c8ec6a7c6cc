#include "protocol/CMirelReqXmlCheckAppUpgrade.h"

using Qel::Base::Collection::HashMap;

CMirelReqXmlCheckAppUpgrade::CMirelReqXmlCheckAppUpgrade()
    : CMirelReqXmlBase() {}

CMirelReqXmlCheckAppUpgrade::CMirelReqXmlCheckAppUpgrade(CMirelReqXmlCheckAppUpgrade& other)
    : CMirelReqXmlBase(other),
      imei_(other.imei_),
      preloadApp_(other.preloadApp_) {}

CMirelReqXmlCheckAppUpgrade::~CMirelReqXmlCheckAppUpgrade() = default;

HashMap* CMirelReqXmlCheckAppUpgrade::GetParamMapN() {
    HashMap* map = CMirelReqXmlBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_imei, imei_);
    AddValueToMap(*map, EMirelXmlReqAttr_preloadApp, preloadApp_);
    return map;
}
