#pragma once
// The list response of categoryList and flexibleCategoryList replies: the categories of the catalogue. Created and filled by the decoder on the main
// thread; owns its elements; copies are deep.

#include "response/CMirelRespXmlListT.h"
#include "response/CMirelRespXmlCategoryElement.h"

class CMirelRespXmlCategoryList : public CMirelRespXmlListT<CMirelRespXmlCategoryElement> {
public:
    CMirelRespXmlCategoryList() = default;
    CMirelRespXmlCategoryList(const CMirelRespXmlCategoryList& other) = default;
    ~CMirelRespXmlCategoryList() override = default;
};
