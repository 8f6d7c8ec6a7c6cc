#include "protocol/CMirelReqXmlDownloadUri.h"

using Qel::Base::Collection::HashMap;

CMirelReqXmlDownloadUri::CMirelReqXmlDownloadUri()
    : CMirelReqXmlBase() {}

CMirelReqXmlDownloadUri::CMirelReqXmlDownloadUri(CMirelReqXmlDownloadUri& other)
    : CMirelReqXmlBase(other),
      orderId_(other.orderId_),
      orderItemSeq_(other.orderItemSeq_),
      productId_(other.productId_),
      imei_(other.imei_) {}

CMirelReqXmlDownloadUri::~CMirelReqXmlDownloadUri() = default;

HashMap* CMirelReqXmlDownloadUri::GetParamMapN() {
    HashMap* map = CMirelReqXmlBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_orderID, orderId_);
    AddValueToMap(*map, EMirelXmlReqAttr_orderItemSEQ, orderItemSeq_);
    AddValueToMap(*map, EMirelXmlReqAttr_productID, productId_);
    AddValueToMap(*map, EMirelXmlReqAttr_trialClsf, Qel::Base::String("1"));
    AddValueToMap(*map, EMirelXmlReqAttr_imei, imei_);
    return map;
}
