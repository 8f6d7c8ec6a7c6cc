#pragma once
// The list response of searchProductList replies: the products found. Created and filled by the decoder on the main
// thread; owns its elements; copies are deep.

#include "response/CMirelRespXmlListT.h"
#include "response/CMirelRespXmlSearchProductElement.h"

class CMirelRespXmlSearchProductList : public CMirelRespXmlListT<CMirelRespXmlSearchProductElement> {
public:
    CMirelRespXmlSearchProductList() = default;
    CMirelRespXmlSearchProductList(const CMirelRespXmlSearchProductList& other) = default;
    ~CMirelRespXmlSearchProductList() override = default;
};
