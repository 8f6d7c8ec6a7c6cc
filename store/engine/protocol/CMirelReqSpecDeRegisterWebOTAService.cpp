#include "protocol/CMirelReqSpecDeRegisterWebOTAService.h"

using Qel::Base::Collection::HashMap;

CMirelReqSpecDeRegisterWebOTAService::CMirelReqSpecDeRegisterWebOTAService()
    : CMirelReqSpecBase() {}

CMirelReqSpecDeRegisterWebOTAService::CMirelReqSpecDeRegisterWebOTAService(CMirelReqSpecDeRegisterWebOTAService& other)
    : CMirelReqSpecBase(other),
      regId_(other.regId_) {}

CMirelReqSpecDeRegisterWebOTAService::~CMirelReqSpecDeRegisterWebOTAService() = default;

HashMap* CMirelReqSpecDeRegisterWebOTAService::GetParamMapN() {
    HashMap* map = CMirelReqSpecBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_regId, regId_);
    return map;
}
