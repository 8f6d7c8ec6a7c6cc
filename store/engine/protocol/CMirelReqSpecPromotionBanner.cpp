#include "protocol/CMirelReqSpecPromotionBanner.h"

using Qel::Base::Collection::HashMap;

CMirelReqSpecPromotionBanner::CMirelReqSpecPromotionBanner()
    : CMirelReqSpecBase(), imgWidth(0), imgHeight(0) {}

CMirelReqSpecPromotionBanner::CMirelReqSpecPromotionBanner(CMirelReqSpecPromotionBanner& other)
    : CMirelReqSpecBase(other),
      imgWidth(other.imgWidth),
      imgHeight(other.imgHeight) {}

CMirelReqSpecPromotionBanner::~CMirelReqSpecPromotionBanner() = default;

HashMap* CMirelReqSpecPromotionBanner::GetParamMapN() {
    HashMap* map = CMirelReqSpecBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_imgWidth, imgWidth);
    AddValueToMap(*map, EMirelXmlReqAttr_imgHeight, imgHeight);
    return map;
}
