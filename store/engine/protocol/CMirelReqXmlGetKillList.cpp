#include "protocol/CMirelReqXmlGetKillList.h"

using Qel::Base::Collection::HashMap;

CMirelReqXmlGetKillList::CMirelReqXmlGetKillList()
    : CMirelReqXmlBase() {}

CMirelReqXmlGetKillList::CMirelReqXmlGetKillList(CMirelReqXmlGetKillList& other)
    : CMirelReqXmlBase(other),
      imei(other.imei),
      preloadApp(other.preloadApp),
      postloadApp(other.postloadApp) {}

CMirelReqXmlGetKillList::~CMirelReqXmlGetKillList() = default;

HashMap* CMirelReqXmlGetKillList::GetParamMapN() {
    HashMap* map = CMirelReqXmlBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_imei, imei);
    AddValueToMap(*map, EMirelXmlReqAttr_preloadApp, preloadApp);
    AddValueToMap(*map, EMirelXmlReqAttr_postloadApp, postloadApp);
    return map;
}
