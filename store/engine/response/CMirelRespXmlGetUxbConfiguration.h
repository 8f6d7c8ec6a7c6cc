#pragma once
// The answer to getUxbConfiguration: the address of the settings file to
// fetch; the settings download replaces it when it is redirected. Filled by
// the decoder on the main thread; the download keeps a copy.

#include "response/CMirelRespXmlBase.h"

class CMirelRespXmlGetUxbConfiguration : public CMirelRespXmlBase {
public:
    CMirelRespXmlGetUxbConfiguration() = default;
    CMirelRespXmlGetUxbConfiguration(const CMirelRespXmlGetUxbConfiguration& other) = default;
    ~CMirelRespXmlGetUxbConfiguration() override = default;

    bool ReadList(const CMirelReplyList& values) override;

    void SetUxbConfigurationUrl(const MIString& v) { uxbConfigurationUrl_ = v; }

    MIString GetUxbConfigurationUrl() const { return uxbConfigurationUrl_; }

private:
    MIString uxbConfigurationUrl_;
};
