#include "protocol/CMirelReqXmlGetUxbConfiguration.h"

using Qel::Base::Collection::HashMap;

CMirelReqXmlGetUxbConfiguration::CMirelReqXmlGetUxbConfiguration()
    : CMirelReqXmlBase() {
    SetSecureConnection(true);
}

CMirelReqXmlGetUxbConfiguration::CMirelReqXmlGetUxbConfiguration(CMirelReqXmlGetUxbConfiguration& other)
    : CMirelReqXmlBase(other),
      imei_(other.imei_),
      uxbConfigurationId_(other.uxbConfigurationId_) {}

CMirelReqXmlGetUxbConfiguration::~CMirelReqXmlGetUxbConfiguration() = default;

HashMap* CMirelReqXmlGetUxbConfiguration::GetParamMapN() {
    HashMap* map = CMirelReqXmlBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_imei, imei_);
    AddValueToMap(*map, EMirelXmlReqAttr_uxbConfigurationId, uxbConfigurationId_);
    return map;
}
