#include "protocol/CMirelReqSpecGetMainItems.h"

using Qel::Base::Collection::HashMap;

CMirelReqSpecGetMainItems::CMirelReqSpecGetMainItems()
    : CMirelReqSpecBase(), imgWidth(0), imgHeight(0), preloadCount(0), postloadCount(0) {}

CMirelReqSpecGetMainItems::CMirelReqSpecGetMainItems(CMirelReqSpecGetMainItems& other)
    : CMirelReqSpecBase(other),
      imei(other.imei),
      imgWidth(other.imgWidth),
      imgHeight(other.imgHeight),
      preloadCount(other.preloadCount),
      postloadCount(other.postloadCount),
      preloadApp(other.preloadApp),
      postloadApp(other.postloadApp) {}

CMirelReqSpecGetMainItems::~CMirelReqSpecGetMainItems() = default;

HashMap* CMirelReqSpecGetMainItems::GetParamMapN() {
    HashMap* map = CMirelReqSpecBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_imei, imei);
    AddValueToMap(*map, EMirelXmlReqAttr_imgWidth, imgWidth);
    AddValueToMap(*map, EMirelXmlReqAttr_imgHeight, imgHeight);
    AddValueToMap(*map, EMirelXmlReqAttr_preloadCount, preloadCount);
    AddValueToMap(*map, EMirelXmlReqAttr_postloadCount, postloadCount);
    AddValueToMap(*map, EMirelXmlReqAttr_preloadApp, preloadApp);
    AddValueToMap(*map, EMirelXmlReqAttr_postloadApp, postloadApp);
    return map;
}
