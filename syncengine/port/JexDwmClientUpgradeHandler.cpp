// The installed version for the upgrade check.

#include "JexDwmClientUpgradeHandler.h"

#include <new>
#include <string>

#include "JexResourceManager.h"

namespace {
JexUpgradeVersion versionFrom(JexResourceManager* resources, const char* prefix) {
  auto number = [&](const char* part, int fallback) -> int {
    std::string key = std::string("general.") + prefix + "_version_" + part;
    return resources ? resources->getInt("common_strings", key.c_str(), fallback) : fallback;
  };
  JexUpgradeVersion version;
  version.major = number("major", 1);
  version.buildHigh = number("build_high", 0);
  version.buildLow = number("build_low", 0);
  version.branch = number("branch", 0);
  return version;
}
}  // namespace

JexCheckUpdateAvailabilityRequest* JexDwmClientUpgradeHandler::getPlatformCurrentVersion() {
  JexUpgradeVersion binary = versionFrom(m_resources, "binary");
  JexUpgradeVersion brand = versionFrom(m_resources, "brand");
  JexString brandId = m_resources ? m_resources->getString("common_strings", "general.brand_id", u"default")
                                  : JexString(u"default");
  JexString locale = m_resources ? m_resources->getDeviceLocaleString() : JexString(u"en_US");
  return new (std::nothrow)
      JexCheckUpdateAvailabilityRequest(&binary, &brand, u"lumora", brandId.c_str(), locale.c_str());
}
