#pragma once
// The list response of upgradeListEx replies: installed products with an update. Created and filled by the decoder on the main
// thread; owns its elements; copies are deep.

#include "response/CMirelRespSpecListT.h"
#include "response/CMirelRespSpecUpgradeProductElement.h"

class CMirelRespSpecUpgradeListEx : public CMirelRespSpecListT<CMirelRespSpecUpgradeProductElement> {
public:
    CMirelRespSpecUpgradeListEx() = default;
    CMirelRespSpecUpgradeListEx(const CMirelRespSpecUpgradeListEx& other) = default;
    ~CMirelRespSpecUpgradeListEx() override = default;
};
