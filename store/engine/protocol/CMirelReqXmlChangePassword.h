#pragma once

#include <cstdint>

#include "protocol/CMirelReqXmlBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// A password change ("changePassword"). Sent over HTTPS.
// Passive holder of parameters; the sender owns it. Main thread.
class CMirelReqXmlChangePassword : public CMirelReqXmlBase {
public:
    CMirelReqXmlChangePassword();
    CMirelReqXmlChangePassword(CMirelReqXmlChangePassword& other);
    ~CMirelReqXmlChangePassword() override;

    Qel::Base::String GetEmailId() const { return emailId; }
    Qel::Base::String GetPassword() const { return password; }
    Qel::Base::String GetNewPassword() const { return newPassword; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

    // Written directly by the senders.
    Qel::Base::String emailId;
    Qel::Base::String password;
    Qel::Base::String newPassword;
};
