#pragma once

#include <cstdint>

#include "protocol/CMirelReqXmlBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// Whether an e-mail id is taken ("checkDuplication"). Sent over HTTPS.
// Passive holder of parameters; the sender owns it. Main thread.
class CMirelReqXmlCheckDuplication : public CMirelReqXmlBase {
public:
    CMirelReqXmlCheckDuplication();
    CMirelReqXmlCheckDuplication(CMirelReqXmlCheckDuplication& other);
    ~CMirelReqXmlCheckDuplication() override;

    void SetEmailId(Qel::Base::String& value) { emailId_ = value; }
    Qel::Base::String GetEmailId() const { return emailId_; }
    void SetPassword(Qel::Base::String& value) { password_ = value; }
    Qel::Base::String GetPassword() const { return password_; }
    void SetRePassword(Qel::Base::String& value) { rePassword_ = value; }
    Qel::Base::String GetRePassword() const { return rePassword_; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

protected:
    Qel::Base::String emailId_;
    Qel::Base::String password_;
    Qel::Base::String rePassword_;
};
