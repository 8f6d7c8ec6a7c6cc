// The device locale from the platform's device profile.

#include <gtest/gtest.h>

#include <memory>

#include "JexDwmResourceManager.h"
#include "Qel/Host/DeviceProfile.h"
#include "qeltest/QelTest.h"

namespace {
// Checks that the locale string is built from the language and country settings of the device
// profile. One manager answers three times while the settings change in between, so its answer has
// to follow the current profile and not a value kept from its creation.
class JexDwmResourceManagerTest : public qeltest::HostRootTest {};

std::u16string localeOf(JexResourceManager* manager) {
  JexString locale = manager->getDeviceLocaleString();
  return std::u16string(locale.c_str(), locale.getLength());
}
}  // namespace

TEST_F(JexDwmResourceManagerTest, LanguageAndCountryFromTheDevice) {
  std::unique_ptr<JexResourceManager> manager(JexDwmResourceManager::createResourceManager(JexString(u"/Res/locale")));
  ASSERT_NE(manager, nullptr);
  // The profile holds three-letter codes and the locale uses two-letter ones: deu and DEU become
  // de_DE.
  ASSERT_EQ(Qel::Host::DeviceProfile::Set("settings.Language", "deu"), E_SUCCESS);
  ASSERT_EQ(Qel::Host::DeviceProfile::Set("settings.Country", "DEU"), E_SUCCESS);
  EXPECT_EQ(localeOf(manager.get()), u"de_DE");
  ASSERT_EQ(Qel::Host::DeviceProfile::Set("settings.Country", ""), E_SUCCESS);
  EXPECT_EQ(localeOf(manager.get()), u"de");
  ASSERT_EQ(Qel::Host::DeviceProfile::Set("settings.Language", ""), E_SUCCESS);
  EXPECT_EQ(localeOf(manager.get()), u"en_US");
}
