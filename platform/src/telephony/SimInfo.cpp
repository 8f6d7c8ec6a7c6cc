// SIM values from the device profile.

#include "Qel/Telephony/SimInfo.h"

#include "Qel/Host/DeviceProfile.h"
#include "system/DeviceEvents.h"

namespace Qel { namespace Telephony {

result SimInfo::Construct() {
    if (constructed_) return E_INVALID_STATE;
    if (!Host::DeviceProfile::GetBool("sim.present", false)) return E_RESOURCE_UNAVAILABLE;
    constructed_ = true;
    return E_SUCCESS;
}

int SimInfo::ReadNumber(const char* key) const {
    long long value = 0;
    if (!constructed_ || !System::ParseInteger(Host::DeviceProfile::Get(key), value)) return -1;
    return static_cast<int>(value);
}

result SimInfo::Read(const char* key, Base::String& value) const {
    if (!constructed_) return E_INVALID_STATE;
    value = Base::String(Host::DeviceProfile::Get(key).c_str());
    return E_SUCCESS;
}

int SimInfo::GetMcc() const { return ReadNumber("sim.mcc"); }
int SimInfo::GetMnc() const { return ReadNumber("sim.mnc"); }
result SimInfo::GetImsi(Base::String& imsi) const { return Read("sim.imsi", imsi); }
result SimInfo::GetIccId(Base::String& iccId) const { return Read("sim.iccid", iccId); }
result SimInfo::GetPhoneNumber(Base::String& phoneNumber) const { return Read("device.phone_number", phoneNumber); }
result SimInfo::GetOperatorName(Base::String& operatorName) const { return Read("sim.operator", operatorName); }

}}  // namespace Qel::Telephony
