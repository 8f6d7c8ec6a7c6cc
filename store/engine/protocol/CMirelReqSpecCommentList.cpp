#include "protocol/CMirelReqSpecCommentList.h"

using Qel::Base::Collection::HashMap;

CMirelReqSpecCommentList::CMirelReqSpecCommentList()
    : CMirelReqSpecBase(), endNum_(0), startNum_(0) {}

CMirelReqSpecCommentList::CMirelReqSpecCommentList(CMirelReqSpecCommentList& other)
    : CMirelReqSpecBase(other),
      productId_(other.productId_),
      endNum_(other.endNum_),
      startNum_(other.startNum_) {}

CMirelReqSpecCommentList::~CMirelReqSpecCommentList() = default;

HashMap* CMirelReqSpecCommentList::GetParamMapN() {
    HashMap* map = CMirelReqSpecBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_productID, productId_);
    AddValueToMap(*map, EMirelXmlReqAttr_startNum, startNum_);
    AddValueToMap(*map, EMirelXmlReqAttr_endNum, endNum_);
    return map;
}

CMirelReqSpecPurchaseCouponList::CMirelReqSpecPurchaseCouponList()
    : CMirelReqSpecCommentList(), allCoupon(false) {}

CMirelReqSpecPurchaseCouponList::CMirelReqSpecPurchaseCouponList(CMirelReqSpecPurchaseCouponList& other)
    : CMirelReqSpecCommentList(other),
      allCoupon(other.allCoupon) {}

CMirelReqSpecPurchaseCouponList::~CMirelReqSpecPurchaseCouponList() = default;

HashMap* CMirelReqSpecPurchaseCouponList::GetParamMapN() {
    HashMap* map = CMirelReqSpecCommentList::GetParamMapN();
    AddBitToMap(*map, EMirelXmlReqAttr_allCouponYn, allCoupon);
    return map;
}
