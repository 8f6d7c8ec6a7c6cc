#include "protocol/CMirelReqXmlDeRegisterWebOTAService.h"

using Qel::Base::Collection::HashMap;

CMirelReqXmlDeRegisterWebOTAService::CMirelReqXmlDeRegisterWebOTAService()
    : CMirelReqXmlBase() {}

CMirelReqXmlDeRegisterWebOTAService::CMirelReqXmlDeRegisterWebOTAService(CMirelReqXmlDeRegisterWebOTAService& other)
    : CMirelReqXmlBase(other),
      regId_(other.regId_) {}

CMirelReqXmlDeRegisterWebOTAService::~CMirelReqXmlDeRegisterWebOTAService() = default;

HashMap* CMirelReqXmlDeRegisterWebOTAService::GetParamMapN() {
    HashMap* map = CMirelReqXmlBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_regId, regId_);
    return map;
}
