#pragma once
// The answer to nameAuthSetting: the user's age as the name authentication
// found it. Filled by the decoder on the main thread; copies are deep.

#include "response/CMirelRespXmlBase.h"

class CMirelRespXmlNameAuthSetting : public CMirelRespXmlBase {
public:
    CMirelRespXmlNameAuthSetting() = default;
    CMirelRespXmlNameAuthSetting(const CMirelRespXmlNameAuthSetting& other) = default;
    ~CMirelRespXmlNameAuthSetting() override = default;

    bool ReadList(const CMirelReplyList& values) override;

    void SetRealAge(int v) { realAge_ = v; }

    int GetRealAge() const { return realAge_; }

private:
    int realAge_ = 0;
};
