#include "protocol/CMirelReqXmlDeleteWishList.h"

using Qel::Base::Collection::HashMap;

CMirelReqXmlDeleteWishList::CMirelReqXmlDeleteWishList()
    : CMirelReqXmlBase() {}

CMirelReqXmlDeleteWishList::CMirelReqXmlDeleteWishList(CMirelReqXmlDeleteWishList& other)
    : CMirelReqXmlBase(other),
      wishListId_(other.wishListId_),
      shopId_(other.shopId_) {}

CMirelReqXmlDeleteWishList::~CMirelReqXmlDeleteWishList() = default;

HashMap* CMirelReqXmlDeleteWishList::GetParamMapN() {
    HashMap* map = CMirelReqXmlBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_wishListId, wishListId_);
    AddValueToMap(*map, EMirelXmlReqAttr_shopId, shopId_);
    return map;
}
