#pragma once

#include <cstdint>

#include "protocol/CMirelReqXmlBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// Removal of the stored credit card ("resetEasybuySetting"). Sent over HTTPS.
// Passive holder of parameters; the sender owns it. Main thread.
class CMirelReqXmlResetEasybuySetting : public CMirelReqXmlBase {
public:
    CMirelReqXmlResetEasybuySetting();
    CMirelReqXmlResetEasybuySetting(CMirelReqXmlResetEasybuySetting& other);
    ~CMirelReqXmlResetEasybuySetting() override;

    void SetUserId(Qel::Base::String& value) { userId_ = value; }
    Qel::Base::String GetUserId() const { return userId_; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

protected:
    Qel::Base::String userId_;
};
