#pragma once

#include <cstdint>

#include "protocol/CMirelReqXmlBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// The address of a replacement settings file ("getUxbConfiguration").
// Passive holder of parameters; the sender owns it. Main thread.
class CMirelReqXmlGetUxbConfiguration : public CMirelReqXmlBase {
public:
    CMirelReqXmlGetUxbConfiguration();
    CMirelReqXmlGetUxbConfiguration(CMirelReqXmlGetUxbConfiguration& other);
    ~CMirelReqXmlGetUxbConfiguration() override;

    void SetImei(Qel::Base::String& value) { imei_ = value; }
    Qel::Base::String GetImei() const { return imei_; }
    void SetUxbConfigurationId(Qel::Base::String& value) { uxbConfigurationId_ = value; }
    Qel::Base::String GetUxbConfigurationId() const { return uxbConfigurationId_; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

protected:
    Qel::Base::String imei_;
    Qel::Base::String uxbConfigurationId_;
};
