#pragma once
// The handset and SIM identity the gateway binding sends: SIM codes, ICC id
// (used wherever a SIM identity is needed) and phone number read from the
// platform, the IMEI, fixed model texts, the language and country settings,
// the SKU and the tick count. One owner; values read on demand.

#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

class Device {
public:
    Device() = default;

    // Refreshes mnc, mcc, ICC id and phone number from the SIM; on failure
    // the platform's result, the old values kept.
    result GetDevSimInfo();
    Qel::Base::String GetDeviceIMSI() const { return imsi_; }
    Qel::Base::String GetDeviceMSISDN() const { return msisdn_; }
    int GetMnc() const { return mnc_; }
    int GetMcc() const { return mcc_; }
    // Empty when the platform cannot say.
    Qel::Base::String GetDeviceIMEI() const;

    Qel::Base::String GetDeviceModel() const { return Qel::Base::String("NorwendGenericDevice"); }
    Qel::Base::String GetDeviceHardware() const { return Qel::Base::String("1.0"); }
    Qel::Base::String GetDeviceFirmware() const { return Qel::Base::String("1.0"); }
    // The "Language" / "Country" settings, else "en" / "US".
    Qel::Base::String GetDeviceLanguage() const;
    Qel::Base::String GetDeviceCountry() const;
    // "NW_DIRECT_QUARN_MSP_IM-55-lumora-norwend-" + model.
    Qel::Base::String GenerateSku() const;
    // The platform tick count in milliseconds; 0 when it cannot be read.
    static long long GetSystemTime();

private:
    int mnc_ = 0;
    int mcc_ = 0;
    Qel::Base::String imsi_;
    Qel::Base::String msisdn_;
};
