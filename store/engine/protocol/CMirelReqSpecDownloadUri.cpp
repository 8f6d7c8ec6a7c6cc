#include "protocol/CMirelReqSpecDownloadUri.h"

using Qel::Base::Collection::HashMap;

CMirelReqSpecDownloadUri::CMirelReqSpecDownloadUri()
    : CMirelReqSpecBase() {}

CMirelReqSpecDownloadUri::CMirelReqSpecDownloadUri(CMirelReqSpecDownloadUri& other)
    : CMirelReqSpecBase(other),
      orderId_(other.orderId_),
      orderItemSeq_(other.orderItemSeq_),
      productId_(other.productId_),
      imei_(other.imei_) {}

CMirelReqSpecDownloadUri::~CMirelReqSpecDownloadUri() = default;

HashMap* CMirelReqSpecDownloadUri::GetParamMapN() {
    HashMap* map = CMirelReqSpecBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_orderID, orderId_);
    AddValueToMap(*map, EMirelXmlReqAttr_orderItemSEQ, orderItemSeq_);
    AddValueToMap(*map, EMirelXmlReqAttr_productID, productId_);
    AddValueToMap(*map, EMirelXmlReqAttr_trialClsf, Qel::Base::String("1"));
    AddValueToMap(*map, EMirelXmlReqAttr_imei, imei_);
    return map;
}
