#include "protocol/CMirelReqXmlScreenShot.h"

using Qel::Base::Collection::HashMap;

CMirelReqXmlScreenShot::CMirelReqXmlScreenShot()
    : CMirelReqXmlBase(), imgWidth(0), imgHeight(0) {}

CMirelReqXmlScreenShot::CMirelReqXmlScreenShot(CMirelReqXmlScreenShot& other)
    : CMirelReqXmlBase(other),
      productId(other.productId),
      imgWidth(other.imgWidth),
      imgHeight(other.imgHeight) {}

CMirelReqXmlScreenShot::~CMirelReqXmlScreenShot() = default;

HashMap* CMirelReqXmlScreenShot::GetParamMapN() {
    HashMap* map = CMirelReqXmlBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_imgWidth, imgWidth);
    AddValueToMap(*map, EMirelXmlReqAttr_imgHeight, imgHeight);
    AddValueToMap(*map, EMirelXmlReqAttr_productID, productId);
    return map;
}
