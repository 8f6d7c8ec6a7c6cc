#include "protocol/CMirelReqXmlRegisterWebOTAService.h"

using Qel::Base::Collection::HashMap;

CMirelReqXmlRegisterWebOTAService::CMirelReqXmlRegisterWebOTAService()
    : CMirelReqXmlBase(), deviceOSType_(2) {}

CMirelReqXmlRegisterWebOTAService::CMirelReqXmlRegisterWebOTAService(CMirelReqXmlRegisterWebOTAService& other)
    : CMirelReqXmlBase(other),
      regId_(other.regId_),
      deviceOSType_(other.deviceOSType_),
      deviceOSVersion_(other.deviceOSVersion_),
      imei_(other.imei_),
      emailId_(other.emailId_) {}

CMirelReqXmlRegisterWebOTAService::~CMirelReqXmlRegisterWebOTAService() = default;

HashMap* CMirelReqXmlRegisterWebOTAService::GetParamMapN() {
    HashMap* map = CMirelReqXmlBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_regId, regId_);
    AddValueToMap(*map, EMirelXmlReqAttr_deviceOSType, deviceOSType_);
    AddValueToMap(*map, EMirelXmlReqAttr_deviceOSVersion, deviceOSVersion_);
    AddValueToMap(*map, EMirelXmlReqAttr_imei, imei_);
    AddValueToMap(*map, EMirelXmlReqAttr_emailid, emailId_);
    return map;
}
