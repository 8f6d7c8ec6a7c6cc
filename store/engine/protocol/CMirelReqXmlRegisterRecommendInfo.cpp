#include "protocol/CMirelReqXmlRegisterRecommendInfo.h"

using Qel::Base::Collection::HashMap;

CMirelReqXmlRegisterRecommendInfo::CMirelReqXmlRegisterRecommendInfo()
    : CMirelReqXmlBase(), gender(0), ageGroup(0) {}

CMirelReqXmlRegisterRecommendInfo::CMirelReqXmlRegisterRecommendInfo(CMirelReqXmlRegisterRecommendInfo& other)
    : CMirelReqXmlBase(other),
      gender(other.gender),
      ageGroup(other.ageGroup),
      userId(other.userId),
      appInstallInfoArray(other.appInstallInfoArray),
      appUsageInfoArray(other.appUsageInfoArray) {}

CMirelReqXmlRegisterRecommendInfo::~CMirelReqXmlRegisterRecommendInfo() = default;

HashMap* CMirelReqXmlRegisterRecommendInfo::GetParamMapN() {
    HashMap* map = CMirelReqXmlBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_gender, gender);
    AddValueToMap(*map, EMirelXmlReqAttr_ageGroup, ageGroup);
    AddValueToMap(*map, EMirelXmlReqAttr_userId, userId);
    AddValueToMap(*map, EMirelXmlReqAttr_appInstallInfoArray, appInstallInfoArray);
    AddValueToMap(*map, EMirelXmlReqAttr_appUsageInfoArray, appUsageInfoArray);
    return map;
}
