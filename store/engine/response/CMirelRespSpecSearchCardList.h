#pragma once
// The list response of searchCard replies: card companies. Created and filled by the decoder on the main
// thread; owns its elements; copies are deep.

#include "response/CMirelRespSpecListT.h"
#include "response/CMirelRespSpecSearchCardElement.h"

class CMirelRespSpecSearchCardList : public CMirelRespSpecListT<CMirelRespSpecSearchCardElement> {
public:
    CMirelRespSpecSearchCardList() = default;
    CMirelRespSpecSearchCardList(const CMirelRespSpecSearchCardList& other) = default;
    ~CMirelRespSpecSearchCardList() override = default;
};
