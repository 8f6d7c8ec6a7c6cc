#pragma once
// The list response of upgradeListEx replies: installed products with an update. Created and filled by the decoder on the main
// thread; owns its elements; copies are deep.

#include "response/CMirelRespXmlListT.h"
#include "response/CMirelRespXmlUpgradeProductElement.h"

class CMirelRespXmlUpgradeListEx : public CMirelRespXmlListT<CMirelRespXmlUpgradeProductElement> {
public:
    CMirelRespXmlUpgradeListEx() = default;
    CMirelRespXmlUpgradeListEx(const CMirelRespXmlUpgradeListEx& other) = default;
    ~CMirelRespXmlUpgradeListEx() override = default;
};
