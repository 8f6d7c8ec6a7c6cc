#include "protocol/CMirelReqSpecScreenShot.h"

using Qel::Base::Collection::HashMap;

CMirelReqSpecScreenShot::CMirelReqSpecScreenShot()
    : CMirelReqSpecBase(), imgWidth(0), imgHeight(0) {}

CMirelReqSpecScreenShot::CMirelReqSpecScreenShot(CMirelReqSpecScreenShot& other)
    : CMirelReqSpecBase(other),
      productId(other.productId),
      imgWidth(other.imgWidth),
      imgHeight(other.imgHeight) {}

CMirelReqSpecScreenShot::~CMirelReqSpecScreenShot() = default;

HashMap* CMirelReqSpecScreenShot::GetParamMapN() {
    HashMap* map = CMirelReqSpecBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_imgWidth, imgWidth);
    AddValueToMap(*map, EMirelXmlReqAttr_imgHeight, imgHeight);
    AddValueToMap(*map, EMirelXmlReqAttr_productID, productId);
    return map;
}
