#pragma once
// The list response of categoryList and flexibleCategoryList replies: the categories of the catalogue. Created and filled by the decoder on the main
// thread; owns its elements; copies are deep.

#include "response/CMirelRespSpecListT.h"
#include "response/CMirelRespSpecCategoryElement.h"

class CMirelRespSpecCategoryList : public CMirelRespSpecListT<CMirelRespSpecCategoryElement> {
public:
    CMirelRespSpecCategoryList() = default;
    CMirelRespSpecCategoryList(const CMirelRespSpecCategoryList& other) = default;
    ~CMirelRespSpecCategoryList() override = default;
};
