#include "protocol/CMirelReqXmlProductDetails.h"

using Qel::Base::Collection::HashMap;

CMirelReqXmlProductDetails::CMirelReqXmlProductDetails()
    : CMirelReqXmlBase(), productImgWidth(0), productImgHeight(0), screenImgWidth(0), screenImgHeight(0) {}

CMirelReqXmlProductDetails::CMirelReqXmlProductDetails(CMirelReqXmlProductDetails& other)
    : CMirelReqXmlBase(other),
      productImgWidth(other.productImgWidth),
      productImgHeight(other.productImgHeight),
      screenImgWidth(other.screenImgWidth),
      screenImgHeight(other.screenImgHeight),
      productId_(other.productId_),
      imei_(other.imei_),
      source_(other.source_) {}

CMirelReqXmlProductDetails::~CMirelReqXmlProductDetails() = default;

HashMap* CMirelReqXmlProductDetails::GetParamMapN() {
    HashMap* map = CMirelReqXmlBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_productID, productId_);
    AddValueToMap(*map, EMirelXmlReqAttr_imei, imei_);
    AddValueToMap(*map, EMirelXmlReqAttr_productImgWidth, productImgWidth);
    AddValueToMap(*map, EMirelXmlReqAttr_productImgHeight, productImgHeight);
    AddValueToMap(*map, EMirelXmlReqAttr_screenImgWidth, screenImgWidth);
    AddValueToMap(*map, EMirelXmlReqAttr_screenImgHeight, screenImgHeight);
    AddValueToMap(*map, EMirelXmlReqAttr_source, source_);
    return map;
}
