#include "protocol/CMirelReqSpecDownloadUriEx.h"

using Qel::Base::Collection::HashMap;

CMirelReqSpecDownloadUriEx::CMirelReqSpecDownloadUriEx()
    : CMirelReqSpecBase() {}

CMirelReqSpecDownloadUriEx::CMirelReqSpecDownloadUriEx(CMirelReqSpecDownloadUriEx& other)
    : CMirelReqSpecBase(other),
      imei_(other.imei_),
      productId_(other.productId_),
      downloadType_(other.downloadType_) {}

CMirelReqSpecDownloadUriEx::~CMirelReqSpecDownloadUriEx() = default;

HashMap* CMirelReqSpecDownloadUriEx::GetParamMapN() {
    HashMap* map = CMirelReqSpecBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_imei, imei_);
    AddValueToMap(*map, EMirelXmlReqAttr_productID, productId_);
    AddValueToMap(*map, EMirelXmlReqAttr_downloadType, downloadType_);
    return map;
}
