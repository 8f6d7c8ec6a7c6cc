#pragma once
// The answer to checkPrepaidCard: the balance information of a prepaid card.
// Filled by the decoder on the main thread; copies are deep.

#include "response/CMirelRespXmlBase.h"

class CMirelRespXmlCheckPrepaidCard : public CMirelRespXmlBase {
public:
    CMirelRespXmlCheckPrepaidCard() = default;
    CMirelRespXmlCheckPrepaidCard(const CMirelRespXmlCheckPrepaidCard& other) = default;
    ~CMirelRespXmlCheckPrepaidCard() override = default;

    bool ReadList(const CMirelReplyList& values) override;

    void SetBalanceInfo(const MIString& v) { balanceInfo_ = v; }

    MIString GetBalanceInfo() const { return balanceInfo_; }

private:
    MIString balanceInfo_;
};
