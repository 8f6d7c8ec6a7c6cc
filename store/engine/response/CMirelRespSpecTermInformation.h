#pragma once
// The answer to termInformation: the terms text that the disclaimer form
// shows and the version of those terms. Filled by the decoder on the main
// thread; copies are deep.

#include "response/CMirelRespSpecBase.h"

class CMirelRespSpecTermInformation : public CMirelRespSpecBase {
public:
    CMirelRespSpecTermInformation() = default;
    CMirelRespSpecTermInformation(const CMirelRespSpecTermInformation& other) = default;
    ~CMirelRespSpecTermInformation() override = default;

    bool ReadList(const CMirelReplyList& values) override;

    void SetValue(const MIString& v) { value_ = v; }
    void SetDisclaimerVersion(const MIString& v) { disclaimerVersion_ = v; }

    MIString GetValue() const { return value_; }
    MIString GetDisclaimerVersion() const { return disclaimerVersion_; }

private:
    MIString value_;
    MIString disclaimerVersion_;
};
