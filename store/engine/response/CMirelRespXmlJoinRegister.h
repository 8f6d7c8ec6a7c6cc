#pragma once
// The answer to joinRegister: the new account's user id and the address of
// the debit-card page. Filled by the decoder on the main thread; copies are
// deep.

#include "response/CMirelRespXmlBase.h"

class CMirelRespXmlJoinRegister : public CMirelRespXmlBase {
public:
    CMirelRespXmlJoinRegister() = default;
    CMirelRespXmlJoinRegister(const CMirelRespXmlJoinRegister& other) = default;
    ~CMirelRespXmlJoinRegister() override = default;

    bool ReadList(const CMirelReplyList& values) override;

    void SetUserId(const MIString& v) { userId_ = v; }
    void SetIranDebitUrl(MIString v) { iranDebitUrl_ = v; }

    MIString GetUserId() const { return userId_; }
    MIString GetIranDebitUrl() const { return iranDebitUrl_; }

private:
    MIString userId_;
    MIString iranDebitUrl_;
};
