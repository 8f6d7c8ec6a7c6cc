#include "protocol/CMirelReqXmlSellerDetail.h"

using Qel::Base::Collection::HashMap;

CMirelReqXmlSellerDetail::CMirelReqXmlSellerDetail()
    : CMirelReqXmlBase() {}

CMirelReqXmlSellerDetail::CMirelReqXmlSellerDetail(CMirelReqXmlSellerDetail& other)
    : CMirelReqXmlBase(other),
      sellerId_(other.sellerId_) {}

CMirelReqXmlSellerDetail::~CMirelReqXmlSellerDetail() = default;

HashMap* CMirelReqXmlSellerDetail::GetParamMapN() {
    HashMap* map = CMirelReqXmlBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_sellerID, sellerId_);
    return map;
}
