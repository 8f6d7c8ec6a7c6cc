// The handset identity the gateway binding sends, read from the device
// profile: SIM values, IMEI, language and country with their fall-backs,
// the SKU and the tick count.

#include <gtest/gtest.h>

#include "qeltest/QelTest.h"
#include "session/Device.h"

#include "Qel/Host/DeviceProfile.h"

using Qel::Host::DeviceProfile;

class MsnDeviceTest : public qeltest::HostRootTest {};

TEST_F(MsnDeviceTest, ReadsTheSimAndHandset)
{
    DeviceProfile::Set("sim.iccid", "8901260000000000042");
    DeviceProfile::Set("device.phone_number", "+15555550142");
    DeviceProfile::Set("sim.mcc", "310");
    DeviceProfile::Set("sim.mnc", "410");
    Device device;
    ASSERT_EQ(device.GetDevSimInfo(), E_SUCCESS);
    EXPECT_EQ(device.GetDeviceIMSI().ToUtf8(), "8901260000000000042");  // the ICC id
    EXPECT_EQ(device.GetDeviceMSISDN().ToUtf8(), "+15555550142");
    EXPECT_EQ(device.GetMcc(), 310);
    EXPECT_EQ(device.GetMnc(), 410);
    EXPECT_FALSE(device.GetDeviceIMEI().ToUtf8().empty());
    EXPECT_EQ(device.GenerateSku().ToUtf8(), "NW_DIRECT_QUARN_MSP_IM-55-lumora-norwend-NorwendGenericDevice");
    EXPECT_GT(Device::GetSystemTime(), 0);

    // Without a SIM the old values stay.
    DeviceProfile::Set("sim.present", "false");
    EXPECT_TRUE(IsFailed(device.GetDevSimInfo()));
    EXPECT_EQ(device.GetDeviceIMSI().ToUtf8(), "8901260000000000042");
}

TEST_F(MsnDeviceTest, LanguageAndCountryFallBack)
{
    Device device;
    DeviceProfile::Set("settings.Language", "fra");
    DeviceProfile::Set("settings.Country", "FR");
    EXPECT_EQ(device.GetDeviceLanguage().ToUtf8(), "fra");
    EXPECT_EQ(device.GetDeviceCountry().ToUtf8(), "FR");
    DeviceProfile::Set("settings.Language", "");
    DeviceProfile::Set("settings.Country", "");
    EXPECT_EQ(device.GetDeviceLanguage().ToUtf8(), "en");
    EXPECT_EQ(device.GetDeviceCountry().ToUtf8(), "US");
}
