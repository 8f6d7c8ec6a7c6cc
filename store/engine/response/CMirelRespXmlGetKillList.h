#pragma once
// The list response of getKillList replies: applications to remove. Created and filled by the decoder on the main
// thread; owns its elements; copies are deep.

#include "response/CMirelRespXmlListT.h"
#include "response/CMirelRespXmlGetKillElement.h"

class CMirelRespXmlGetKillList : public CMirelRespXmlListT<CMirelRespXmlGetKillElement> {
public:
    CMirelRespXmlGetKillList() = default;
    CMirelRespXmlGetKillList(const CMirelRespXmlGetKillList& other) = default;
    ~CMirelRespXmlGetKillList() override = default;
};
