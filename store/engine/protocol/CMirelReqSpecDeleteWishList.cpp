#include "protocol/CMirelReqSpecDeleteWishList.h"

using Qel::Base::Collection::HashMap;

CMirelReqSpecDeleteWishList::CMirelReqSpecDeleteWishList()
    : CMirelReqSpecBase() {}

CMirelReqSpecDeleteWishList::CMirelReqSpecDeleteWishList(CMirelReqSpecDeleteWishList& other)
    : CMirelReqSpecBase(other),
      wishListId_(other.wishListId_),
      shopId_(other.shopId_) {}

CMirelReqSpecDeleteWishList::~CMirelReqSpecDeleteWishList() = default;

HashMap* CMirelReqSpecDeleteWishList::GetParamMapN() {
    HashMap* map = CMirelReqSpecBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_wishListId, wishListId_);
    AddValueToMap(*map, EMirelXmlReqAttr_shopId, shopId_);
    return map;
}
