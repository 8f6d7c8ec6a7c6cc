#pragma once
// The list response of promotionBannerList replies: the banners of the featured page. Created and filled by the decoder on the main
// thread; owns its elements; copies are deep.

#include "response/CMirelRespSpecListT.h"
#include "response/CMirelRespSpecPromotionBannerListElement.h"

class CMirelRespSpecPromotionBannerList : public CMirelRespSpecListT<CMirelRespSpecPromotionBannerListElement> {
public:
    CMirelRespSpecPromotionBannerList() = default;
    CMirelRespSpecPromotionBannerList(const CMirelRespSpecPromotionBannerList& other) = default;
    ~CMirelRespSpecPromotionBannerList() override = default;
};
