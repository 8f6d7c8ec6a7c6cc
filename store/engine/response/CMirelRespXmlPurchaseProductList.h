#pragma once
// The list response of purchaseList and purchaseListEx replies: the bought products. Created and filled by the decoder on the main
// thread; owns its elements; copies are deep.

#include "response/CMirelRespXmlListT.h"
#include "response/CMirelRespXmlPurchaseProductElement.h"

class CMirelRespXmlPurchaseProductList : public CMirelRespXmlListT<CMirelRespXmlPurchaseProductElement> {
public:
    CMirelRespXmlPurchaseProductList() = default;
    CMirelRespXmlPurchaseProductList(const CMirelRespXmlPurchaseProductList& other) = default;
    ~CMirelRespXmlPurchaseProductList() override = default;
};
