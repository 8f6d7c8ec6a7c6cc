#pragma once
// The platform account's values, from the device profile's [account]
// section: 1 the login id (an e-mail address), 2 the birth date as eight
// digits YYYYMMDD, 3 the password, 4 the device id, 5 the user id. A value
// the profile lacks is an empty text (signed out); an unknown property
// gives E_INVALID_ARG. The password is never logged. Static, any thread.

#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Security { namespace Identity {

enum IdentityProperty {
    IDENTITY_PROPERTY_LOGIN_ID = 1,
    IDENTITY_PROPERTY_BIRTH_DATE = 2,
    IDENTITY_PROPERTY_PASSWORD = 3,
    IDENTITY_PROPERTY_DEVICE_ID = 4,
    IDENTITY_PROPERTY_USER_ID = 5,
};

class IdentityInfo {
public:
    static result GetValue(int property, Base::String& value);
};

}}}  // namespace Qel::Security::Identity
