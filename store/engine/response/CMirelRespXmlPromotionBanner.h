#pragma once
// The answer to promotionBanner: one banner of the featured page (product,
// image, type, title). Also the base of the main-items answer, which adds the
// updated count. Asks the map for its own names only. Filled by the decoder
// on the main thread; copies are deep.

#include "response/CMirelRespXmlBase.h"

class CMirelRespXmlPromotionBanner : public CMirelRespXmlBase {
public:
    CMirelRespXmlPromotionBanner() = default;
    CMirelRespXmlPromotionBanner(const CMirelRespXmlPromotionBanner& other) = default;
    ~CMirelRespXmlPromotionBanner() override = default;

    bool ReadList(const CMirelReplyList& values) override;

    void SetBannerProductId(const MIString& v) { bannerProductId_ = v; }
    void SetBannerImgUrl(const MIString& v) { bannerImgUrl_ = v; }
    void SetBannerType(int v) { bannerType_ = v; }
    void SetBannerTitle(const MIString& v) { bannerTitle_ = v; }

    MIString GetBannerProductId() const { return bannerProductId_; }
    MIString GetBannerImgUrl() const { return bannerImgUrl_; }
    int GetBannerType() const { return bannerType_; }
    MIString GetBannerTitle() const { return bannerTitle_; }

private:
    MIString bannerProductId_;
    MIString bannerImgUrl_;
    int bannerType_ = 0;
    MIString bannerTitle_;
};
