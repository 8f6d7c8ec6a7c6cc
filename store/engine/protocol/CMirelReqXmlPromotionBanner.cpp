#include "protocol/CMirelReqXmlPromotionBanner.h"

using Qel::Base::Collection::HashMap;

CMirelReqXmlPromotionBanner::CMirelReqXmlPromotionBanner()
    : CMirelReqXmlBase(), imgWidth(0), imgHeight(0) {}

CMirelReqXmlPromotionBanner::CMirelReqXmlPromotionBanner(CMirelReqXmlPromotionBanner& other)
    : CMirelReqXmlBase(other),
      imgWidth(other.imgWidth),
      imgHeight(other.imgHeight) {}

CMirelReqXmlPromotionBanner::~CMirelReqXmlPromotionBanner() = default;

HashMap* CMirelReqXmlPromotionBanner::GetParamMapN() {
    HashMap* map = CMirelReqXmlBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_imgWidth, imgWidth);
    AddValueToMap(*map, EMirelXmlReqAttr_imgHeight, imgHeight);
    return map;
}
