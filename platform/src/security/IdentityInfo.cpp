// Platform account values from the device profile.

#include "Qel/Security/Identity/IdentityInfo.h"

#include "Qel/Host/DeviceProfile.h"

namespace Qel { namespace Security { namespace Identity {

// Maps an account property number to its device profile key and returns the value stored there.
result IdentityInfo::GetValue(int property, Base::String& value) {
    static const char* const kKeys[] = {nullptr, "account.login_id", "account.birth_date", "account.password",
                                        "account.device_id", "account.user_id"};
    // The number is used directly as an index into kKeys, so the table's order must match the
    // property constants, and this range must move with them.
    if (property < IDENTITY_PROPERTY_LOGIN_ID || property > IDENTITY_PROPERTY_USER_ID) return E_INVALID_ARG;
    value = Base::String(Host::DeviceProfile::Get(kKeys[property]).c_str());
    return E_SUCCESS;
}

}}}  // namespace Qel::Security::Identity
