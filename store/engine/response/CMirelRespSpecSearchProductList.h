#pragma once
// The list response of searchProductList replies: the products found. Created and filled by the decoder on the main
// thread; owns its elements; copies are deep.

#include "response/CMirelRespSpecListT.h"
#include "response/CMirelRespSpecSearchProductElement.h"

class CMirelRespSpecSearchProductList : public CMirelRespSpecListT<CMirelRespSpecSearchProductElement> {
public:
    CMirelRespSpecSearchProductList() = default;
    CMirelRespSpecSearchProductList(const CMirelRespSpecSearchProductList& other) = default;
    ~CMirelRespSpecSearchProductList() override = default;
};
