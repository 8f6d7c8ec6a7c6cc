#pragma once
// One product of a recommendProductList reply with the reason of the
// recommendation (1 hot trends, 2 favourites, others interests).

#include "response/CMirelRespXmlProductElement.h"

class CMirelRespXmlRecommendProductElement : public CMirelRespXmlProductElement {
public:
    CMirelRespXmlRecommendProductElement() = default;
    CMirelRespXmlRecommendProductElement(const CMirelRespXmlRecommendProductElement& other) = default;
    ~CMirelRespXmlRecommendProductElement() override = default;

    bool ReadList(const CMirelReplyList& values) override;

    void SetRecommendType(int v) { recommendType_ = v; }

    int GetRecommendType() const { return recommendType_; }

private:
    int recommendType_ = 0;
};
