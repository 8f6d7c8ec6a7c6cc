#pragma once

#include <cstdint>

#include "protocol/CMirelReqXmlBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// Withdrawal of the web-purchase push registration ("deregisterWebOTAService").
// Passive holder of parameters; the sender owns it. Main thread.
class CMirelReqXmlDeRegisterWebOTAService : public CMirelReqXmlBase {
public:
    CMirelReqXmlDeRegisterWebOTAService();
    CMirelReqXmlDeRegisterWebOTAService(CMirelReqXmlDeRegisterWebOTAService& other);
    ~CMirelReqXmlDeRegisterWebOTAService() override;

    void SetRegId(Qel::Base::String& value) { regId_ = value; }
    Qel::Base::String GetRegId() const { return regId_; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

protected:
    Qel::Base::String regId_;
};
