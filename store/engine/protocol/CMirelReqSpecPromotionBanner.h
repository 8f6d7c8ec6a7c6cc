#pragma once

#include <cstdint>

#include "protocol/CMirelReqSpecBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// The promotion banners of the featured page ("promotionBannerList").
// Passive holder of parameters; the sender owns it. Main thread.
class CMirelReqSpecPromotionBanner : public CMirelReqSpecBase {
public:
    CMirelReqSpecPromotionBanner();
    CMirelReqSpecPromotionBanner(CMirelReqSpecPromotionBanner& other);
    ~CMirelReqSpecPromotionBanner() override;


    Qel::Base::Collection::HashMap* GetParamMapN() override;

    // Written directly by the senders.
    int imgWidth;
    int imgHeight;
};
