#include "protocol/CMirelReqXmlGetMainItems.h"

using Qel::Base::Collection::HashMap;

CMirelReqXmlGetMainItems::CMirelReqXmlGetMainItems()
    : CMirelReqXmlBase(), imgWidth(0), imgHeight(0), preloadCount(0), postloadCount(0) {}

CMirelReqXmlGetMainItems::CMirelReqXmlGetMainItems(CMirelReqXmlGetMainItems& other)
    : CMirelReqXmlBase(other),
      imei(other.imei),
      imgWidth(other.imgWidth),
      imgHeight(other.imgHeight),
      preloadCount(other.preloadCount),
      postloadCount(other.postloadCount),
      preloadApp(other.preloadApp),
      postloadApp(other.postloadApp) {}

CMirelReqXmlGetMainItems::~CMirelReqXmlGetMainItems() = default;

HashMap* CMirelReqXmlGetMainItems::GetParamMapN() {
    HashMap* map = CMirelReqXmlBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_imei, imei);
    AddValueToMap(*map, EMirelXmlReqAttr_imgWidth, imgWidth);
    AddValueToMap(*map, EMirelXmlReqAttr_imgHeight, imgHeight);
    AddValueToMap(*map, EMirelXmlReqAttr_preloadCount, preloadCount);
    AddValueToMap(*map, EMirelXmlReqAttr_postloadCount, postloadCount);
    AddValueToMap(*map, EMirelXmlReqAttr_preloadApp, preloadApp);
    AddValueToMap(*map, EMirelXmlReqAttr_postloadApp, postloadApp);
    return map;
}
