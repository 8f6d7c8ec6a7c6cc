#pragma once
// The list response of promotionBannerList replies: the banners of the featured page. Created and filled by the decoder on the main
// thread; owns its elements; copies are deep.

#include "response/CMirelRespXmlListT.h"
#include "response/CMirelRespXmlPromotionBannerListElement.h"

class CMirelRespXmlPromotionBannerList : public CMirelRespXmlListT<CMirelRespXmlPromotionBannerListElement> {
public:
    CMirelRespXmlPromotionBannerList() = default;
    CMirelRespXmlPromotionBannerList(const CMirelRespXmlPromotionBannerList& other) = default;
    ~CMirelRespXmlPromotionBannerList() override = default;
};
