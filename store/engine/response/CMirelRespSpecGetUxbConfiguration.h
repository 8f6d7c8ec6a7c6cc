#pragma once
// The answer to getUxbConfiguration: the address of the settings file to
// fetch; the settings download replaces it when it is redirected. Filled by
// the decoder on the main thread; the download keeps a copy.

#include "response/CMirelRespSpecBase.h"

class CMirelRespSpecGetUxbConfiguration : public CMirelRespSpecBase {
public:
    CMirelRespSpecGetUxbConfiguration() = default;
    CMirelRespSpecGetUxbConfiguration(const CMirelRespSpecGetUxbConfiguration& other) = default;
    ~CMirelRespSpecGetUxbConfiguration() override = default;

    bool ReadList(const CMirelReplyList& values) override;

    void SetUxbConfigurationUrl(const MIString& v) { uxbConfigurationUrl_ = v; }

    MIString GetUxbConfigurationUrl() const { return uxbConfigurationUrl_; }

private:
    MIString uxbConfigurationUrl_;
};
