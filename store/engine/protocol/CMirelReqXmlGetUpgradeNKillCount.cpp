#include "protocol/CMirelReqXmlGetUpgradeNKillCount.h"

using Qel::Base::Collection::HashMap;

CMirelReqXmlGetUpgradeNKillCount::CMirelReqXmlGetUpgradeNKillCount()
    : CMirelReqXmlBase(), preloadCount_(0), postloadCount_(0) {}

CMirelReqXmlGetUpgradeNKillCount::CMirelReqXmlGetUpgradeNKillCount(CMirelReqXmlGetUpgradeNKillCount& other)
    : CMirelReqXmlBase(other),
      imei_(other.imei_),
      preloadCount_(other.preloadCount_),
      postloadCount_(other.postloadCount_),
      preloadApp_(other.preloadApp_),
      postloadApp_(other.postloadApp_) {}

CMirelReqXmlGetUpgradeNKillCount::~CMirelReqXmlGetUpgradeNKillCount() = default;

HashMap* CMirelReqXmlGetUpgradeNKillCount::GetParamMapN() {
    HashMap* map = CMirelReqXmlBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_imei, imei_);
    AddValueToMap(*map, EMirelXmlReqAttr_preloadCount, preloadCount_);
    AddValueToMap(*map, EMirelXmlReqAttr_postloadCount, postloadCount_);
    AddValueToMap(*map, EMirelXmlReqAttr_preloadApp, preloadApp_);
    AddValueToMap(*map, EMirelXmlReqAttr_postloadApp, postloadApp_);
    return map;
}
