#include "protocol/CMirelReqXmlDownloadUriEx.h"

using Qel::Base::Collection::HashMap;

CMirelReqXmlDownloadUriEx::CMirelReqXmlDownloadUriEx()
    : CMirelReqXmlBase() {}

CMirelReqXmlDownloadUriEx::CMirelReqXmlDownloadUriEx(CMirelReqXmlDownloadUriEx& other)
    : CMirelReqXmlBase(other),
      imei_(other.imei_),
      productId_(other.productId_),
      downloadType_(other.downloadType_) {}

CMirelReqXmlDownloadUriEx::~CMirelReqXmlDownloadUriEx() = default;

HashMap* CMirelReqXmlDownloadUriEx::GetParamMapN() {
    HashMap* map = CMirelReqXmlBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_imei, imei_);
    AddValueToMap(*map, EMirelXmlReqAttr_productID, productId_);
    AddValueToMap(*map, EMirelXmlReqAttr_downloadType, downloadType_);
    return map;
}
