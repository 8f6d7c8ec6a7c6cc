#include "protocol/CMirelReqSpecGetUpgradeNKillCount.h"

using Qel::Base::Collection::HashMap;

CMirelReqSpecGetUpgradeNKillCount::CMirelReqSpecGetUpgradeNKillCount()
    : CMirelReqSpecBase(), preloadCount_(0), postloadCount_(0) {}

CMirelReqSpecGetUpgradeNKillCount::CMirelReqSpecGetUpgradeNKillCount(CMirelReqSpecGetUpgradeNKillCount& other)
    : CMirelReqSpecBase(other),
      imei_(other.imei_),
      preloadCount_(other.preloadCount_),
      postloadCount_(other.postloadCount_),
      preloadApp_(other.preloadApp_),
      postloadApp_(other.postloadApp_) {}

CMirelReqSpecGetUpgradeNKillCount::~CMirelReqSpecGetUpgradeNKillCount() = default;

HashMap* CMirelReqSpecGetUpgradeNKillCount::GetParamMapN() {
    HashMap* map = CMirelReqSpecBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_imei, imei_);
    AddValueToMap(*map, EMirelXmlReqAttr_preloadCount, preloadCount_);
    AddValueToMap(*map, EMirelXmlReqAttr_postloadCount, postloadCount_);
    AddValueToMap(*map, EMirelXmlReqAttr_preloadApp, preloadApp_);
    AddValueToMap(*map, EMirelXmlReqAttr_postloadApp, postloadApp_);
    return map;
}
