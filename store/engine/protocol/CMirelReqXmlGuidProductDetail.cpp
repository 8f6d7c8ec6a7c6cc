#include "protocol/CMirelReqXmlGuidProductDetail.h"

using Qel::Base::Collection::HashMap;

CMirelReqXmlGuidProductDetail::CMirelReqXmlGuidProductDetail()
    : CMirelReqXmlBase(), productImgWidth(0), productImgHeight(0), screenImgWidth(0), screenImgHeight(0), predeployed_(0) {
    predeployed_ = ReadPredeployed();
}

CMirelReqXmlGuidProductDetail::CMirelReqXmlGuidProductDetail(CMirelReqXmlGuidProductDetail& other)
    : CMirelReqXmlBase(other),
      productImgWidth(other.productImgWidth),
      productImgHeight(other.productImgHeight),
      screenImgWidth(other.screenImgWidth),
      screenImgHeight(other.screenImgHeight),
      guid_(other.guid_),
      imei_(other.imei_),
      predeployed_(other.predeployed_) {}

CMirelReqXmlGuidProductDetail::~CMirelReqXmlGuidProductDetail() = default;

HashMap* CMirelReqXmlGuidProductDetail::GetParamMapN() {
    HashMap* map = CMirelReqXmlBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_GUID, guid_);
    AddValueToMap(*map, EMirelXmlReqAttr_imei, imei_);
    AddValueToMap(*map, EMirelXmlReqAttr_productImgWidth, productImgWidth);
    AddValueToMap(*map, EMirelXmlReqAttr_productImgHeight, productImgHeight);
    AddValueToMap(*map, EMirelXmlReqAttr_screenImgWidth, screenImgWidth);
    AddValueToMap(*map, EMirelXmlReqAttr_screenImgHeight, screenImgHeight);
    AddBitToMap(*map, EMirelXmlReqAttr_predeployed, predeployed_ != 0);
    return map;
}
