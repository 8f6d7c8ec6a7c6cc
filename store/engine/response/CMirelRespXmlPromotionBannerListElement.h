#pragma once
// One banner of a promotionBannerList reply, with its position on the
// featured page. Created and owned by its list response; main thread; copies
// are deep.

#include "MirelTypes.h"
#include "protocol/CMirelXmlAttrPicker.h"
#include "response/CMirelReplyList.h"

#include "Qel/Base/Object.h"

class CMirelRespXmlPromotionBannerListElement : public Qel::Base::Object, public CMirelReplyListReader {
public:
    CMirelRespXmlPromotionBannerListElement() = default;
    CMirelRespXmlPromotionBannerListElement(const CMirelRespXmlPromotionBannerListElement& other) = default;
    ~CMirelRespXmlPromotionBannerListElement() override = default;

    bool ReadList(const CMirelReplyList& values) override;

    void SetFunctionId(EMirelXmlFunctionId id) { functionId_ = id; }
    EMirelXmlFunctionId GetFunctionId() const { return functionId_; }

    void SetBannerProductId(const MIString& v) { bannerProductId_ = v; }
    void SetBannerImgUrl(const MIString& v) { bannerImgUrl_ = v; }
    void SetBannerType(int v) { bannerType_ = v; }
    void SetBannerTitle(const MIString& v) { bannerTitle_ = v; }
    void SetBannerPos(int v) { bannerPos_ = v; }

    MIString GetBannerProductId() const { return bannerProductId_; }
    MIString GetBannerImgUrl() const { return bannerImgUrl_; }
    int GetBannerType() const { return bannerType_; }
    MIString GetBannerTitle() const { return bannerTitle_; }
    int GetBannerPos() const { return bannerPos_; }

private:
    MIString bannerProductId_;
    MIString bannerImgUrl_;
    int bannerType_ = 0;
    MIString bannerTitle_;
    int bannerPos_ = 0;
    EMirelXmlFunctionId functionId_ = EMirelXmlFunction_None;
};
