#include "protocol/CMirelReqSpecRegisterRecommendInfo.h"

using Qel::Base::Collection::HashMap;

CMirelReqSpecRegisterRecommendInfo::CMirelReqSpecRegisterRecommendInfo()
    : CMirelReqSpecBase(), gender(0), ageGroup(0) {}

CMirelReqSpecRegisterRecommendInfo::CMirelReqSpecRegisterRecommendInfo(CMirelReqSpecRegisterRecommendInfo& other)
    : CMirelReqSpecBase(other),
      gender(other.gender),
      ageGroup(other.ageGroup),
      userId(other.userId),
      appInstallInfoArray(other.appInstallInfoArray),
      appUsageInfoArray(other.appUsageInfoArray) {}

CMirelReqSpecRegisterRecommendInfo::~CMirelReqSpecRegisterRecommendInfo() = default;

HashMap* CMirelReqSpecRegisterRecommendInfo::GetParamMapN() {
    HashMap* map = CMirelReqSpecBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_gender, gender);
    AddValueToMap(*map, EMirelXmlReqAttr_ageGroup, ageGroup);
    AddValueToMap(*map, EMirelXmlReqAttr_userId, userId);
    AddValueToMap(*map, EMirelXmlReqAttr_appInstallInfoArray, appInstallInfoArray);
    AddValueToMap(*map, EMirelXmlReqAttr_appUsageInfoArray, appUsageInfoArray);
    return map;
}
