#pragma once

#include <cstdint>

#include "protocol/CMirelReqXmlBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// The promotion banners of the featured page ("promotionBannerList").
// Passive holder of parameters; the sender owns it. Main thread.
class CMirelReqXmlPromotionBanner : public CMirelReqXmlBase {
public:
    CMirelReqXmlPromotionBanner();
    CMirelReqXmlPromotionBanner(CMirelReqXmlPromotionBanner& other);
    ~CMirelReqXmlPromotionBanner() override;


    Qel::Base::Collection::HashMap* GetParamMapN() override;

    // Written directly by the senders.
    int imgWidth;
    int imgHeight;
};
