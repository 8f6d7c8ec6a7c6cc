#pragma once
// The answer to termInformation: the terms text that the disclaimer form
// shows and the version of those terms. Filled by the decoder on the main
// thread; copies are deep.

#include "response/CMirelRespXmlBase.h"

class CMirelRespXmlTermInformation : public CMirelRespXmlBase {
public:
    CMirelRespXmlTermInformation() = default;
    CMirelRespXmlTermInformation(const CMirelRespXmlTermInformation& other) = default;
    ~CMirelRespXmlTermInformation() override = default;

    bool ReadList(const CMirelReplyList& values) override;

    void SetValue(const MIString& v) { value_ = v; }
    void SetDisclaimerVersion(const MIString& v) { disclaimerVersion_ = v; }

    MIString GetValue() const { return value_; }
    MIString GetDisclaimerVersion() const { return disclaimerVersion_; }

private:
    MIString value_;
    MIString disclaimerVersion_;
};
