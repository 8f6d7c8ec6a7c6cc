#include "protocol/CMirelReqXmlBundleList.h"

using Qel::Base::Collection::HashMap;

CMirelReqXmlBundleList::CMirelReqXmlBundleList()
    : CMirelReqXmlBase(), imgWidth(0), imgHeight(0) {}

CMirelReqXmlBundleList::CMirelReqXmlBundleList(CMirelReqXmlBundleList& other)
    : CMirelReqXmlBase(other),
      imgWidth(other.imgWidth),
      imgHeight(other.imgHeight),
      productId_(other.productId_) {}

CMirelReqXmlBundleList::~CMirelReqXmlBundleList() = default;

HashMap* CMirelReqXmlBundleList::GetParamMapN() {
    HashMap* map = CMirelReqXmlBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_productID, productId_);
    AddValueToMap(*map, EMirelXmlReqAttr_imgWidth, imgWidth);
    AddValueToMap(*map, EMirelXmlReqAttr_imgHeight, imgHeight);
    return map;
}
