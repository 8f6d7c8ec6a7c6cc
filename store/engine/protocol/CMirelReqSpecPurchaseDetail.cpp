#include "protocol/CMirelReqSpecPurchaseDetail.h"

using Qel::Base::Collection::HashMap;

CMirelReqSpecPurchaseDetail::CMirelReqSpecPurchaseDetail()
    : CMirelReqSpecBase(), imgWidth(0), imgHeight(0) {}

CMirelReqSpecPurchaseDetail::CMirelReqSpecPurchaseDetail(CMirelReqSpecPurchaseDetail& other)
    : CMirelReqSpecBase(other),
      imgWidth(other.imgWidth),
      imgHeight(other.imgHeight),
      orderId_(other.orderId_),
      ordItemSeq_(other.ordItemSeq_),
      productId_(other.productId_) {}

CMirelReqSpecPurchaseDetail::~CMirelReqSpecPurchaseDetail() = default;

HashMap* CMirelReqSpecPurchaseDetail::GetParamMapN() {
    HashMap* map = CMirelReqSpecBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_orderID, orderId_);
    AddValueToMap(*map, EMirelXmlReqAttr_ordItemSeq, ordItemSeq_);
    AddValueToMap(*map, EMirelXmlReqAttr_productID, productId_);
    AddValueToMap(*map, EMirelXmlReqAttr_imgWidth, imgWidth);
    AddValueToMap(*map, EMirelXmlReqAttr_imgHeight, imgHeight);
    return map;
}
