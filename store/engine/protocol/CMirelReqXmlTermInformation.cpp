#include "protocol/CMirelReqXmlTermInformation.h"

using Qel::Base::Collection::HashMap;

CMirelReqXmlTermInformation::CMirelReqXmlTermInformation()
    : CMirelReqXmlBase(), flag(2), fileFlag(0) {}

CMirelReqXmlTermInformation::CMirelReqXmlTermInformation(CMirelReqXmlTermInformation& other)
    : CMirelReqXmlBase(other),
      flag(other.flag),
      fileFlag(other.fileFlag) {}

CMirelReqXmlTermInformation::~CMirelReqXmlTermInformation() = default;

HashMap* CMirelReqXmlTermInformation::GetParamMapN() {
    HashMap* map = CMirelReqXmlBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_flag, static_cast<int>(flag));
    AddValueToMap(*map, EMirelXmlReqAttr_fileFlag, static_cast<int>(fileFlag));
    return map;
}
