#include "protocol/CMirelReqSpecCreateWishList.h"

using Qel::Base::Collection::HashMap;

CMirelReqSpecCreateWishList::CMirelReqSpecCreateWishList()
    : CMirelReqSpecBase() {}

CMirelReqSpecCreateWishList::CMirelReqSpecCreateWishList(CMirelReqSpecCreateWishList& other)
    : CMirelReqSpecBase(other),
      productId_(other.productId_) {}

CMirelReqSpecCreateWishList::~CMirelReqSpecCreateWishList() = default;

HashMap* CMirelReqSpecCreateWishList::GetParamMapN() {
    HashMap* map = CMirelReqSpecBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_productID, productId_);
    return map;
}
