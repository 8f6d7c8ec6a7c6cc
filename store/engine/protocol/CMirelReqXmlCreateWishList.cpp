#include "protocol/CMirelReqXmlCreateWishList.h"

using Qel::Base::Collection::HashMap;

CMirelReqXmlCreateWishList::CMirelReqXmlCreateWishList()
    : CMirelReqXmlBase() {}

CMirelReqXmlCreateWishList::CMirelReqXmlCreateWishList(CMirelReqXmlCreateWishList& other)
    : CMirelReqXmlBase(other),
      productId_(other.productId_) {}

CMirelReqXmlCreateWishList::~CMirelReqXmlCreateWishList() = default;

HashMap* CMirelReqXmlCreateWishList::GetParamMapN() {
    HashMap* map = CMirelReqXmlBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_productID, productId_);
    return map;
}
