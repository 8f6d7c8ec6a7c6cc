#include "protocol/CMirelReqSpecSellerDetail.h"

using Qel::Base::Collection::HashMap;

CMirelReqSpecSellerDetail::CMirelReqSpecSellerDetail()
    : CMirelReqSpecBase() {}

CMirelReqSpecSellerDetail::CMirelReqSpecSellerDetail(CMirelReqSpecSellerDetail& other)
    : CMirelReqSpecBase(other),
      sellerId_(other.sellerId_) {}

CMirelReqSpecSellerDetail::~CMirelReqSpecSellerDetail() = default;

HashMap* CMirelReqSpecSellerDetail::GetParamMapN() {
    HashMap* map = CMirelReqSpecBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_sellerID, sellerId_);
    return map;
}
