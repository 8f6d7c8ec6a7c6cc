#include "protocol/CMirelReqSpecProductDetails.h"

using Qel::Base::Collection::HashMap;

CMirelReqSpecProductDetails::CMirelReqSpecProductDetails()
    : CMirelReqSpecBase(), productImgWidth(0), productImgHeight(0), screenImgWidth(0), screenImgHeight(0) {}

CMirelReqSpecProductDetails::CMirelReqSpecProductDetails(CMirelReqSpecProductDetails& other)
    : CMirelReqSpecBase(other),
      productImgWidth(other.productImgWidth),
      productImgHeight(other.productImgHeight),
      screenImgWidth(other.screenImgWidth),
      screenImgHeight(other.screenImgHeight),
      productId_(other.productId_),
      imei_(other.imei_),
      source_(other.source_) {}

CMirelReqSpecProductDetails::~CMirelReqSpecProductDetails() = default;

HashMap* CMirelReqSpecProductDetails::GetParamMapN() {
    HashMap* map = CMirelReqSpecBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_productID, productId_);
    AddValueToMap(*map, EMirelXmlReqAttr_imei, imei_);
    AddValueToMap(*map, EMirelXmlReqAttr_productImgWidth, productImgWidth);
    AddValueToMap(*map, EMirelXmlReqAttr_productImgHeight, productImgHeight);
    AddValueToMap(*map, EMirelXmlReqAttr_screenImgWidth, screenImgWidth);
    AddValueToMap(*map, EMirelXmlReqAttr_screenImgHeight, screenImgHeight);
    AddValueToMap(*map, EMirelXmlReqAttr_source, source_);
    return map;
}
