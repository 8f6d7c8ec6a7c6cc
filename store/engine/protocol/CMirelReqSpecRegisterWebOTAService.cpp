#include "protocol/CMirelReqSpecRegisterWebOTAService.h"

using Qel::Base::Collection::HashMap;

CMirelReqSpecRegisterWebOTAService::CMirelReqSpecRegisterWebOTAService()
    : CMirelReqSpecBase(), deviceOSType_(2) {}

CMirelReqSpecRegisterWebOTAService::CMirelReqSpecRegisterWebOTAService(CMirelReqSpecRegisterWebOTAService& other)
    : CMirelReqSpecBase(other),
      regId_(other.regId_),
      deviceOSType_(other.deviceOSType_),
      deviceOSVersion_(other.deviceOSVersion_),
      imei_(other.imei_),
      emailId_(other.emailId_) {}

CMirelReqSpecRegisterWebOTAService::~CMirelReqSpecRegisterWebOTAService() = default;

HashMap* CMirelReqSpecRegisterWebOTAService::GetParamMapN() {
    HashMap* map = CMirelReqSpecBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_regId, regId_);
    AddValueToMap(*map, EMirelXmlReqAttr_deviceOSType, deviceOSType_);
    AddValueToMap(*map, EMirelXmlReqAttr_deviceOSVersion, deviceOSVersion_);
    AddValueToMap(*map, EMirelXmlReqAttr_imei, imei_);
    AddValueToMap(*map, EMirelXmlReqAttr_emailid, emailId_);
    return map;
}
