#pragma once

#include <cstdint>

#include "protocol/CMirelReqXmlBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// Real-name authentication ("nameAuthSetting"). Sent over HTTPS.
// Passive holder of parameters; the sender owns it. Main thread.
class CMirelReqXmlNameAuthSetting : public CMirelReqXmlBase {
public:
    CMirelReqXmlNameAuthSetting();
    CMirelReqXmlNameAuthSetting(CMirelReqXmlNameAuthSetting& other);
    ~CMirelReqXmlNameAuthSetting() override;

    void SetFirstName(Qel::Base::String& value) { firstName_ = value; }
    Qel::Base::String GetFirstName() const { return firstName_; }
    void SetLastName(Qel::Base::String& value) { lastName_ = value; }
    Qel::Base::String GetLastName() const { return lastName_; }
    void SetSsn(Qel::Base::String& value) { ssn_ = value; }
    Qel::Base::String GetSsn() const { return ssn_; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

protected:
    Qel::Base::String firstName_;
    Qel::Base::String lastName_;
    Qel::Base::String ssn_;
};
