#include "protocol/CMirelReqXmlCommentList.h"

using Qel::Base::Collection::HashMap;

CMirelReqXmlCommentList::CMirelReqXmlCommentList()
    : CMirelReqXmlBase(), endNum_(0), startNum_(0) {}

CMirelReqXmlCommentList::CMirelReqXmlCommentList(CMirelReqXmlCommentList& other)
    : CMirelReqXmlBase(other),
      productId_(other.productId_),
      endNum_(other.endNum_),
      startNum_(other.startNum_) {}

CMirelReqXmlCommentList::~CMirelReqXmlCommentList() = default;

HashMap* CMirelReqXmlCommentList::GetParamMapN() {
    HashMap* map = CMirelReqXmlBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_productID, productId_);
    AddValueToMap(*map, EMirelXmlReqAttr_startNum, startNum_);
    AddValueToMap(*map, EMirelXmlReqAttr_endNum, endNum_);
    return map;
}

CMirelReqXmlPurchaseCouponList::CMirelReqXmlPurchaseCouponList()
    : CMirelReqXmlCommentList(), allCoupon(false) {}

CMirelReqXmlPurchaseCouponList::CMirelReqXmlPurchaseCouponList(CMirelReqXmlPurchaseCouponList& other)
    : CMirelReqXmlCommentList(other),
      allCoupon(other.allCoupon) {}

CMirelReqXmlPurchaseCouponList::~CMirelReqXmlPurchaseCouponList() = default;

HashMap* CMirelReqXmlPurchaseCouponList::GetParamMapN() {
    HashMap* map = CMirelReqXmlCommentList::GetParamMapN();
    AddBitToMap(*map, EMirelXmlReqAttr_allCouponYn, allCoupon);
    return map;
}
