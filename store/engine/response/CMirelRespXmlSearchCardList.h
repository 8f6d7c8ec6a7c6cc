#pragma once
// The list response of searchCard replies: card companies. Created and filled by the decoder on the main
// thread; owns its elements; copies are deep.

#include "response/CMirelRespXmlListT.h"
#include "response/CMirelRespXmlSearchCardElement.h"

class CMirelRespXmlSearchCardList : public CMirelRespXmlListT<CMirelRespXmlSearchCardElement> {
public:
    CMirelRespXmlSearchCardList() = default;
    CMirelRespXmlSearchCardList(const CMirelRespXmlSearchCardList& other) = default;
    ~CMirelRespXmlSearchCardList() override = default;
};
