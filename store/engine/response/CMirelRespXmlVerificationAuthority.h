#pragma once
// The answer to verificationAuthority: whether the hidden test mode may be
// switched on. Filled by the decoder on the main thread; copies are deep.

#include "response/CMirelRespXmlBase.h"

class CMirelRespXmlVerificationAuthority : public CMirelRespXmlBase {
public:
    CMirelRespXmlVerificationAuthority() = default;
    CMirelRespXmlVerificationAuthority(const CMirelRespXmlVerificationAuthority& other) = default;
    ~CMirelRespXmlVerificationAuthority() override = default;

    bool ReadList(const CMirelReplyList& values) override;

    void SetAuthority(bool v) { authority_ = v; }

    bool GetAuthority() const { return authority_; }

private:
    bool authority_ = false;
};
