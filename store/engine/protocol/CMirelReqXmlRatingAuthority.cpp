#include "protocol/CMirelReqXmlRatingAuthority.h"

using Qel::Base::Collection::HashMap;

CMirelReqXmlRatingAuthority::CMirelReqXmlRatingAuthority()
    : CMirelReqXmlBase() {}

CMirelReqXmlRatingAuthority::CMirelReqXmlRatingAuthority(CMirelReqXmlRatingAuthority& other)
    : CMirelReqXmlBase(other),
      productId_(other.productId_) {}

CMirelReqXmlRatingAuthority::~CMirelReqXmlRatingAuthority() = default;

HashMap* CMirelReqXmlRatingAuthority::GetParamMapN() {
    HashMap* map = CMirelReqXmlBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_productID, productId_);
    return map;
}
