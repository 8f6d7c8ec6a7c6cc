#pragma once
// The list response of products with their category; the decoder creates it for no function (category product lists arrive as product lists). Created and filled by the decoder on the main
// thread; owns its elements; copies are deep.

#include "response/CMirelRespXmlListT.h"
#include "response/CMirelRespXmlCategoryProductElement.h"

class CMirelRespXmlCategoryProductList : public CMirelRespXmlListT<CMirelRespXmlCategoryProductElement> {
public:
    CMirelRespXmlCategoryProductList() = default;
    CMirelRespXmlCategoryProductList(const CMirelRespXmlCategoryProductList& other) = default;
    ~CMirelRespXmlCategoryProductList() override = default;
};
