#include "protocol/CMirelReqXmlPurchaseDetail.h"

using Qel::Base::Collection::HashMap;

CMirelReqXmlPurchaseDetail::CMirelReqXmlPurchaseDetail()
    : CMirelReqXmlBase(), imgWidth(0), imgHeight(0) {}

CMirelReqXmlPurchaseDetail::CMirelReqXmlPurchaseDetail(CMirelReqXmlPurchaseDetail& other)
    : CMirelReqXmlBase(other),
      imgWidth(other.imgWidth),
      imgHeight(other.imgHeight),
      orderId_(other.orderId_),
      ordItemSeq_(other.ordItemSeq_),
      productId_(other.productId_) {}

CMirelReqXmlPurchaseDetail::~CMirelReqXmlPurchaseDetail() = default;

HashMap* CMirelReqXmlPurchaseDetail::GetParamMapN() {
    HashMap* map = CMirelReqXmlBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_orderID, orderId_);
    AddValueToMap(*map, EMirelXmlReqAttr_ordItemSeq, ordItemSeq_);
    AddValueToMap(*map, EMirelXmlReqAttr_productID, productId_);
    AddValueToMap(*map, EMirelXmlReqAttr_imgWidth, imgWidth);
    AddValueToMap(*map, EMirelXmlReqAttr_imgHeight, imgHeight);
    return map;
}
