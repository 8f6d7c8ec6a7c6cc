#pragma once
// The list response of purchaseList and purchaseListEx replies: the bought products. Created and filled by the decoder on the main
// thread; owns its elements; copies are deep.

#include "response/CMirelRespSpecListT.h"
#include "response/CMirelRespSpecPurchaseProductElement.h"

class CMirelRespSpecPurchaseProductList : public CMirelRespSpecListT<CMirelRespSpecPurchaseProductElement> {
public:
    CMirelRespSpecPurchaseProductList() = default;
    CMirelRespSpecPurchaseProductList(const CMirelRespSpecPurchaseProductList& other) = default;
    ~CMirelRespSpecPurchaseProductList() override = default;
};
