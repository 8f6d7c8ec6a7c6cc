#include "protocol/CMirelReqSpecBundleList.h"

using Qel::Base::Collection::HashMap;

CMirelReqSpecBundleList::CMirelReqSpecBundleList()
    : CMirelReqSpecBase(), imgWidth(0), imgHeight(0) {}

CMirelReqSpecBundleList::CMirelReqSpecBundleList(CMirelReqSpecBundleList& other)
    : CMirelReqSpecBase(other),
      imgWidth(other.imgWidth),
      imgHeight(other.imgHeight),
      productId_(other.productId_) {}

CMirelReqSpecBundleList::~CMirelReqSpecBundleList() = default;

HashMap* CMirelReqSpecBundleList::GetParamMapN() {
    HashMap* map = CMirelReqSpecBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_productID, productId_);
    AddValueToMap(*map, EMirelXmlReqAttr_imgWidth, imgWidth);
    AddValueToMap(*map, EMirelXmlReqAttr_imgHeight, imgHeight);
    return map;
}
