#pragma once
// The list response of autoCompleteSearch replies: search suggestions. Created and filled by the decoder on the main
// thread; owns its elements; copies are deep.

#include "response/CMirelRespSpecListT.h"
#include "response/CMirelRespSpecAutoCompleteElement.h"

class CMirelRespSpecAutoCompleteList : public CMirelRespSpecListT<CMirelRespSpecAutoCompleteElement> {
public:
    CMirelRespSpecAutoCompleteList() = default;
    CMirelRespSpecAutoCompleteList(const CMirelRespSpecAutoCompleteList& other) = default;
    ~CMirelRespSpecAutoCompleteList() override = default;
};
