#pragma once
// The list response of recommendProductList replies: the recommended products. Created and filled by the decoder on the main
// thread; owns its elements; copies are deep.

#include "response/CMirelRespXmlListT.h"
#include "response/CMirelRespXmlRecommendProductElement.h"

class CMirelRespXmlRecommendProductList : public CMirelRespXmlListT<CMirelRespXmlRecommendProductElement> {
public:
    CMirelRespXmlRecommendProductList() = default;
    CMirelRespXmlRecommendProductList(const CMirelRespXmlRecommendProductList& other) = default;
    ~CMirelRespXmlRecommendProductList() override = default;
};
