#pragma once

#include <cstdint>

#include "protocol/CMirelReqXmlBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// Server check of a typed test code ("verificationAuthority"). Sent over HTTPS.
// Passive holder of parameters; the sender owns it. Main thread.
class CMirelReqXmlVerificationAuthority : public CMirelReqXmlBase {
public:
    CMirelReqXmlVerificationAuthority();
    CMirelReqXmlVerificationAuthority(CMirelReqXmlVerificationAuthority& other);
    ~CMirelReqXmlVerificationAuthority() override;

    void SetPassword(Qel::Base::String& value) { password_ = value; }
    Qel::Base::String GetPassword() const { return password_; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

protected:
    Qel::Base::String password_;
};
