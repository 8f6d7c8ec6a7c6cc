#pragma once
// The list response of getKillList replies: applications to remove. Created and filled by the decoder on the main
// thread; owns its elements; copies are deep.

#include "response/CMirelRespSpecListT.h"
#include "response/CMirelRespSpecGetKillElement.h"

class CMirelRespSpecGetKillList : public CMirelRespSpecListT<CMirelRespSpecGetKillElement> {
public:
    CMirelRespSpecGetKillList() = default;
    CMirelRespSpecGetKillList(const CMirelRespSpecGetKillList& other) = default;
    ~CMirelRespSpecGetKillList() override = default;
};
