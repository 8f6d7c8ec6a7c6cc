#pragma once
// The list response of autoCompleteSearch replies: search suggestions. Created and filled by the decoder on the main
// thread; owns its elements; copies are deep.

#include "response/CMirelRespXmlListT.h"
#include "response/CMirelRespXmlAutoCompleteElement.h"

class CMirelRespXmlAutoCompleteList : public CMirelRespXmlListT<CMirelRespXmlAutoCompleteElement> {
public:
    CMirelRespXmlAutoCompleteList() = default;
    CMirelRespXmlAutoCompleteList(const CMirelRespXmlAutoCompleteList& other) = default;
    ~CMirelRespXmlAutoCompleteList() override = default;
};
