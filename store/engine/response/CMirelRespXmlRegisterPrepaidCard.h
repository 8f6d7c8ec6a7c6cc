#pragma once
// The answer to registerPrepaidCard: the balance of the registered card. The
// prepaid-card flow also builds one itself to report its outcome. Main
// thread; copies are deep.

#include "response/CMirelRespXmlBase.h"

class CMirelRespXmlRegisterPrepaidCard : public CMirelRespXmlBase {
public:
    CMirelRespXmlRegisterPrepaidCard() = default;
    CMirelRespXmlRegisterPrepaidCard(const CMirelRespXmlRegisterPrepaidCard& other) = default;
    ~CMirelRespXmlRegisterPrepaidCard() override = default;

    bool ReadList(const CMirelReplyList& values) override;

    void SetBalance(const MIString& v) { balance_ = v; }

    MIString GetBalance() const { return balance_; }

private:
    MIString balance_;
};
