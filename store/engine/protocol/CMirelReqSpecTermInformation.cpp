#include "protocol/CMirelReqSpecTermInformation.h"

using Qel::Base::Collection::HashMap;

CMirelReqSpecTermInformation::CMirelReqSpecTermInformation()
    : CMirelReqSpecBase(), flag(2), fileFlag(0) {}

CMirelReqSpecTermInformation::CMirelReqSpecTermInformation(CMirelReqSpecTermInformation& other)
    : CMirelReqSpecBase(other),
      flag(other.flag),
      fileFlag(other.fileFlag) {}

CMirelReqSpecTermInformation::~CMirelReqSpecTermInformation() = default;

HashMap* CMirelReqSpecTermInformation::GetParamMapN() {
    HashMap* map = CMirelReqSpecBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_flag, static_cast<int>(flag));
    AddValueToMap(*map, EMirelXmlReqAttr_fileFlag, static_cast<int>(fileFlag));
    return map;
}
