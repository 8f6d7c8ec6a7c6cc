#include "protocol/CMirelReqSpecRatingAuthority.h"

using Qel::Base::Collection::HashMap;

CMirelReqSpecRatingAuthority::CMirelReqSpecRatingAuthority()
    : CMirelReqSpecBase() {}

CMirelReqSpecRatingAuthority::CMirelReqSpecRatingAuthority(CMirelReqSpecRatingAuthority& other)
    : CMirelReqSpecBase(other),
      productId_(other.productId_) {}

CMirelReqSpecRatingAuthority::~CMirelReqSpecRatingAuthority() = default;

HashMap* CMirelReqSpecRatingAuthority::GetParamMapN() {
    HashMap* map = CMirelReqSpecBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_productID, productId_);
    return map;
}
