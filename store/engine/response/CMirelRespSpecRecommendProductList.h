#pragma once
// The list response of recommendProductList replies: the recommended products. Created and filled by the decoder on the main
// thread; owns its elements; copies are deep.

#include "response/CMirelRespSpecListT.h"
#include "response/CMirelRespSpecRecommendProductElement.h"

class CMirelRespSpecRecommendProductList : public CMirelRespSpecListT<CMirelRespSpecRecommendProductElement> {
public:
    CMirelRespSpecRecommendProductList() = default;
    CMirelRespSpecRecommendProductList(const CMirelRespSpecRecommendProductList& other) = default;
    ~CMirelRespSpecRecommendProductList() override = default;
};
