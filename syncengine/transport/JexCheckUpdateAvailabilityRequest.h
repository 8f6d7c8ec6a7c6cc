#pragma once
// The running versions and identity that an upgrade check sends to the
// relay's upgrade service: binary and brand versions as version records
// (keys 0 major, 1 build high, 2 build low, 3 branch), platform id,
// provisioning id, locale and the silent flag. A typed view of a
// JexIntArrayMap; main thread only.

#include "JexIntArrayMap.h"
#include "JexString.h"

struct JexUpgradeVersion {
  int32_t major = 0;
  int32_t buildHigh = 0;
  int32_t buildLow = 0;
  int32_t branch = 0;

  // "%d.%d.%d.%04d" of major, branch, build high and build low.
  JexString toString() const;
  JexIntArrayMap toRecord() const;
  // Missing numbers read as 0.
  static JexUpgradeVersion fromRecord(const JexIntArrayMap& record);
};

class JexCheckUpdateAvailabilityRequest : public JexIntArrayMap {
 public:
  JexCheckUpdateAvailabilityRequest(const JexUpgradeVersion* binary, const JexUpgradeVersion* brand,
                                    const char16_t* platformId, const char16_t* provisioningId, const char16_t* locale);

  void setSilent(bool silent);
  void getBinaryVersion(JexUpgradeVersion& out) const { out = JexUpgradeVersion::fromRecord(getIntArrayMap(1)); }
  void getBrandVersion(JexUpgradeVersion& out) const { out = JexUpgradeVersion::fromRecord(getIntArrayMap(2)); }
  JexString getBinaryVersionString() const;
  JexString getBrandVersionString() const;
};
