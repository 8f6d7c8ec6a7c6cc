#include "protocol/CMirelReqSpecGuidProductDetail.h"

using Qel::Base::Collection::HashMap;

CMirelReqSpecGuidProductDetail::CMirelReqSpecGuidProductDetail()
    : CMirelReqSpecBase(), productImgWidth(0), productImgHeight(0), screenImgWidth(0), screenImgHeight(0), predeployed_(0) {
    predeployed_ = ReadPredeployed();
}

CMirelReqSpecGuidProductDetail::CMirelReqSpecGuidProductDetail(CMirelReqSpecGuidProductDetail& other)
    : CMirelReqSpecBase(other),
      productImgWidth(other.productImgWidth),
      productImgHeight(other.productImgHeight),
      screenImgWidth(other.screenImgWidth),
      screenImgHeight(other.screenImgHeight),
      guid_(other.guid_),
      imei_(other.imei_),
      predeployed_(other.predeployed_) {}

CMirelReqSpecGuidProductDetail::~CMirelReqSpecGuidProductDetail() = default;

HashMap* CMirelReqSpecGuidProductDetail::GetParamMapN() {
    HashMap* map = CMirelReqSpecBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_GUID, guid_);
    AddValueToMap(*map, EMirelXmlReqAttr_imei, imei_);
    AddValueToMap(*map, EMirelXmlReqAttr_productImgWidth, productImgWidth);
    AddValueToMap(*map, EMirelXmlReqAttr_productImgHeight, productImgHeight);
    AddValueToMap(*map, EMirelXmlReqAttr_screenImgWidth, screenImgWidth);
    AddValueToMap(*map, EMirelXmlReqAttr_screenImgHeight, screenImgHeight);
    AddBitToMap(*map, EMirelXmlReqAttr_predeployed, predeployed_ != 0);
    return map;
}
