#pragma once

#include <cstdint>

#include "protocol/CMirelReqXmlBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// Registration of the push id for web purchases ("registerWebOTAService").
// Passive holder of parameters; the sender owns it. Main thread.
class CMirelReqXmlRegisterWebOTAService : public CMirelReqXmlBase {
public:
    CMirelReqXmlRegisterWebOTAService();
    CMirelReqXmlRegisterWebOTAService(CMirelReqXmlRegisterWebOTAService& other);
    ~CMirelReqXmlRegisterWebOTAService() override;

    void SetRegId(Qel::Base::String& value) { regId_ = value; }
    Qel::Base::String GetRegId() const { return regId_; }
    void SetDeviceOSType(int& value) { deviceOSType_ = value; }
    void SetDeviceOSVersion(Qel::Base::String& value) { deviceOSVersion_ = value; }
    Qel::Base::String GetDeiveOSVersion() const { return deviceOSVersion_; }
    void SetImei(Qel::Base::String& value) { imei_ = value; }
    Qel::Base::String GetImei() const { return imei_; }
    void SetEmailId(Qel::Base::String& value) { emailId_ = value; }
    Qel::Base::String GetEmailId() const { return emailId_; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

protected:
    Qel::Base::String regId_;
    int deviceOSType_;
    Qel::Base::String deviceOSVersion_;
    Qel::Base::String imei_;
    Qel::Base::String emailId_;
};
