#include "protocol/CMirelReqSpecGetUxbConfiguration.h"

using Qel::Base::Collection::HashMap;

CMirelReqSpecGetUxbConfiguration::CMirelReqSpecGetUxbConfiguration()
    : CMirelReqSpecBase() {
    SetSecureConnection(true);
}

CMirelReqSpecGetUxbConfiguration::CMirelReqSpecGetUxbConfiguration(CMirelReqSpecGetUxbConfiguration& other)
    : CMirelReqSpecBase(other),
      imei_(other.imei_),
      uxbConfigurationId_(other.uxbConfigurationId_) {}

CMirelReqSpecGetUxbConfiguration::~CMirelReqSpecGetUxbConfiguration() = default;

HashMap* CMirelReqSpecGetUxbConfiguration::GetParamMapN() {
    HashMap* map = CMirelReqSpecBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_imei, imei_);
    AddValueToMap(*map, EMirelXmlReqAttr_uxbConfigurationId, uxbConfigurationId_);
    return map;
}
