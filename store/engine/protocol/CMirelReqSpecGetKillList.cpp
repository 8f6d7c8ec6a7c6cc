#include "protocol/CMirelReqSpecGetKillList.h"

using Qel::Base::Collection::HashMap;

CMirelReqSpecGetKillList::CMirelReqSpecGetKillList()
    : CMirelReqSpecBase() {}

CMirelReqSpecGetKillList::CMirelReqSpecGetKillList(CMirelReqSpecGetKillList& other)
    : CMirelReqSpecBase(other),
      imei(other.imei),
      preloadApp(other.preloadApp),
      postloadApp(other.postloadApp) {}

CMirelReqSpecGetKillList::~CMirelReqSpecGetKillList() = default;

HashMap* CMirelReqSpecGetKillList::GetParamMapN() {
    HashMap* map = CMirelReqSpecBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_imei, imei);
    AddValueToMap(*map, EMirelXmlReqAttr_preloadApp, preloadApp);
    AddValueToMap(*map, EMirelXmlReqAttr_postloadApp, postloadApp);
    return map;
}
