#pragma once
// The list response of products with their category; the decoder creates it for no function (category product lists arrive as product lists). Created and filled by the decoder on the main
// thread; owns its elements; copies are deep.

#include "response/CMirelRespSpecListT.h"
#include "response/CMirelRespSpecCategoryProductElement.h"

class CMirelRespSpecCategoryProductList : public CMirelRespSpecListT<CMirelRespSpecCategoryProductElement> {
public:
    CMirelRespSpecCategoryProductList() = default;
    CMirelRespSpecCategoryProductList(const CMirelRespSpecCategoryProductList& other) = default;
    ~CMirelRespSpecCategoryProductList() override = default;
};
