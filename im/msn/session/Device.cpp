#include "session/Device.h"

#include "Qel/System/SettingInfo.h"
#include "Qel/System/SystemInfo.h"
#include "Qel/System/SystemTime.h"
#include "Qel/Telephony/SimInfo.h"

using Qel::Base::String;

namespace {

// A setting's text, or the fallback when it cannot be read or is empty.
String SettingOr(const char* key, const char* fallback)
{
    String value;
    if (IsFailed(Qel::System::SettingInfo::GetValue(String(key), value)) || value.GetLength() == 0) return String(fallback);
    return value;
}

}  // namespace

result Device::GetDevSimInfo()
{
    Qel::Telephony::SimInfo sim;
    result r = sim.Construct();
    if (IsFailed(r)) return r;
    String iccId, phoneNumber;
    r = sim.GetIccId(iccId);
    if (!IsFailed(r)) r = sim.GetPhoneNumber(phoneNumber);
    if (IsFailed(r)) return r;
    mnc_ = sim.GetMnc();
    mcc_ = sim.GetMcc();
    imsi_ = iccId;
    msisdn_ = phoneNumber;
    return E_SUCCESS;
}

String Device::GetDeviceIMEI() const
{
    String imei;
    if (IsFailed(Qel::System::SystemInfo::GetImei(imei))) return String();
    return imei;
}

String Device::GetDeviceLanguage() const
{
    return SettingOr("Language", "en");
}

String Device::GetDeviceCountry() const
{
    return SettingOr("Country", "US");
}

String Device::GenerateSku() const
{
    String sku("NW_DIRECT_QUARN_MSP_IM-55-lumora-norwend-");
    sku.Append(GetDeviceModel());
    return sku;
}

long long Device::GetSystemTime()
{
    long long ticks = 0;
    if (IsFailed(Qel::System::SystemTime::GetTicks(ticks))) return 0;
    return ticks;
}
