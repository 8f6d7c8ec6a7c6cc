#pragma once
// The answer to verificationAuthority: whether the hidden test mode may be
// switched on. Filled by the decoder on the main thread; copies are deep.

#include "response/CMirelRespSpecBase.h"

class CMirelRespSpecVerificationAuthority : public CMirelRespSpecBase {
public:
    CMirelRespSpecVerificationAuthority() = default;
    CMirelRespSpecVerificationAuthority(const CMirelRespSpecVerificationAuthority& other) = default;
    ~CMirelRespSpecVerificationAuthority() override = default;

    bool ReadList(const CMirelReplyList& values) override;

    void SetAuthority(bool v) { authority_ = v; }

    bool GetAuthority() const { return authority_; }

private:
    bool authority_ = false;
};
